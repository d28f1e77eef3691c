#include "importa/gris.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageIOHandler>
#include <QImageReader>
#include <errno.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>
#include <optional>

#include "bitmap/bytes.h"

namespace teselas {
namespace {

struct TablasSrgb {
    std::array<float, 256> lineal{};
    static constexpr int kPasos = 65535;
    std::array<uint16_t, kPasos + 1> codifica{};
    TablasSrgb() {
        for (int i = 0; i < 256; ++i) {
            const double c = i / 255.0;
            lineal[i] = static_cast<float>(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
        }
        for (int i = 0; i <= kPasos; ++i) {
            const double y = static_cast<double>(i) / kPasos;
            const double c = y <= 0.0031308 ? 12.92 * y : 1.055 * std::pow(y, 1 / 2.4) - 0.055;
            codifica[i] = static_cast<uint16_t>(std::clamp(std::lround(c * 65535), 0L, 65535L));
        }
    }
};

const TablasSrgb& tablas() {
    static const TablasSrgb t;
    return t;
}

void grisDeFila(const QRgb* fila, int32_t ancho, uint16_t* gris) {
    const TablasSrgb& t = tablas();
    for (int32_t x = 0; x < ancho; ++x) {
        const QRgb p = fila[x];
        const float y = 0.2126f * t.lineal[qRed(p)] + 0.7152f * t.lineal[qGreen(p)] + 0.0722f * t.lineal[qBlue(p)];
        // Over white, in linear light.
        const float a = qAlpha(p) / 255.0f;
        const float sobreBlanco = a * y + (1 - a);
        gris[x] = t.codifica[static_cast<int>(sobreBlanco * TablasSrgb::kPasos + 0.5f)];
    }
}

// ---------------------------------------------------------------------------
// The allowed formats, by the names Qt's content detection gives, and the file
// suffixes of each.

struct Formato {
    const char* nombre;
    std::array<const char*, 2> sufijos;
};
constexpr Formato kPermitidos[] = {
    {"png", {"png", nullptr}}, {"jpeg", {"jpeg", "jpg"}}, {"gif", {"gif", nullptr}},
    {"bmp", {"bmp", nullptr}}, {"tiff", {"tiff", "tif"}}, {"webp", {"webp", nullptr}},
    {"pbm", {"pbm", nullptr}}, {"pgm", {"pgm", nullptr}}, {"ppm", {"ppm", nullptr}},
};

bool permitido(const QByteArray& formato) {
    const QByteArray f = formato.toLower();
    for (const Formato& p : kPermitidos)
        for (const char* s : p.sufijos)
            if (s && f == s) return true;
    return false;
}

bool esPnm(const QByteArray& f) { return f == "pbm" || f == "pgm" || f == "ppm"; }

// Qt checks each picture it allocates against this limit, in MiB. Qt's widest
// decoded format takes 16 bytes a pixel (RGBA32FPx4, from a float TIFF), so every
// picture of up to kMaxPixelsImagen pixels fits, whatever its format; the pixel
// count itself is checked from the header, before Qt allocates anything.
constexpr int kLimiteAsignacionMiB = static_cast<int>(kMaxPixelsImagen * 16 / (1024 * 1024));

// ---------------------------------------------------------------------------
// What Qt and the decoders say while a picture is read. Qt's messages come through
// its message handler; libpng and libtiff print their errors with fprintf on the C
// stream stderr, which points for that time to a stream that keeps them here. The
// process's descriptor 2 is never touched: a fatal message, an abort or our own
// error line still reach the terminal.

class Captura {
public:
    Captura() {
        std::lock_guard<std::recursive_mutex> cerrojo(mutex());
        anterior_ = activa();
        activa() = this;
        manejadorAnterior_ = qInstallMessageHandler(&Captura::manejador);
        static const cookie_io_functions_t funciones{nullptr, &Captura::escribe, nullptr, nullptr};
        if (FILE* flujo = fopencookie(this, "w", funciones)) {
            std::setvbuf(flujo, nullptr, _IONBF, 0);
            std::fflush(stderr);
            stderrAnterior_ = stderr;
            stderr = flujo_ = flujo;
        }
        terminaAnterior_ = std::set_terminate(&Captura::termina);
    }
    ~Captura() {
        std::lock_guard<std::recursive_mutex> cerrojo(mutex());
        std::set_terminate(terminaAnterior_);
        restauraStderr();
        qInstallMessageHandler(manejadorAnterior_);
        activa() = anterior_;
    }
    Captura(const Captura&) = delete;
    Captura& operator=(const Captura&) = delete;

    std::string texto() const {
        std::lock_guard<std::recursive_mutex> cerrojo(mutex());
        return texto_;
    }

private:
    static constexpr size_t kMaxTexto = 16 * 1024;

    static std::recursive_mutex& mutex() {
        static std::recursive_mutex m;
        return m;
    }
    static Captura*& activa() {
        static Captura* c = nullptr;
        return c;
    }
    void restauraStderr() {
        if (!flujo_) return;
        stderr = stderrAnterior_;
        std::fclose(flujo_);
        flujo_ = nullptr;
    }
    void anade(const char* datos, size_t n) {
        if (texto_.size() < kMaxTexto) texto_.append(datos, std::min(n, kMaxTexto - texto_.size()));
    }
    static ssize_t escribe(void* cookie, const char* datos, size_t n) {
        std::lock_guard<std::recursive_mutex> cerrojo(mutex());
        static_cast<Captura*>(cookie)->anade(datos, n);
        return static_cast<ssize_t>(n);
    }
    static void manejador(QtMsgType tipo, const QMessageLogContext& contexto, const QString& mensaje) {
        QtMessageHandler siguiente = nullptr;
        {
            std::lock_guard<std::recursive_mutex> cerrojo(mutex());
            Captura* c = activa();
            if (!c) return;
            if (tipo != QtFatalMsg) {
                const QByteArray texto = mensaje.toUtf8() + '\n';
                c->anade(texto.constData(), static_cast<size_t>(texto.size()));
                return;
            }
            // Qt ends the process after this one: it goes where it went before.
            c->restauraStderr();
            siguiente = c->manejadorAnterior_;
        }
        if (siguiente) siguiente(tipo, contexto, mensaje);
    }
    [[noreturn]] static void termina() {
        std::terminate_handler siguiente = nullptr;
        if (Captura* c = activa()) {
            if (c->flujo_) stderr = c->stderrAnterior_;
            siguiente = c->terminaAnterior_;
        }
        if (siguiente) siguiente();
        std::abort();
    }

    Captura* anterior_ = nullptr;
    QtMessageHandler manejadorAnterior_ = nullptr;
    FILE* stderrAnterior_ = nullptr;
    FILE* flujo_ = nullptr;
    std::terminate_handler terminaAnterior_ = nullptr;
    std::string texto_;
};

bool contiene(const std::string& texto, std::initializer_list<const char*> frases) {
    std::string minusculas = texto;
    std::transform(minusculas.begin(), minusculas.end(), minusculas.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* f : frases)
        if (minusculas.find(f) != std::string::npos) return true;
    return false;
}

// The decoders' own words for data that ends early: libjpeg ("Premature end of JPEG
// file", "Corrupt JPEG data: premature end of data segment"), libpng ("Read
// Error"), libtiff ("Read error at scanline", "Seek error accessing TIFF
// directory").
bool diceQueFalta(const std::string& texto) {
    return contiene(texto, {"premature end", "read error", "seek error", "unexpected end"});
}

bool diceQueEsDemasiado(const std::string& texto) { return contiene(texto, {"exceeds the current allocation limit"}); }

// ---------------------------------------------------------------------------
// The file's bytes at any place, for the checks of a format's structure: from
// memory, or from a descriptor through pread and a small window, so that a walk
// over a file's blocks reads about as much as the decoder will.

class Bytes {
public:
    explicit Bytes(const QByteArray& datos) : datos_(&datos), tamano_(datos.size()) {}
    Bytes(int fd, int64_t tamano) : fd_(fd), tamano_(tamano) {}

    int64_t tamano() const { return tamano_; }

    // `n` bytes from `pos`; false when the file ends before.
    bool lee(int64_t pos, void* destino, size_t n) const {
        if (pos < 0 || pos > tamano_ || static_cast<int64_t>(n) > tamano_ - pos) return false;
        if (datos_) {
            std::memcpy(destino, datos_->constData() + pos, n);
            return true;
        }
        auto* d = static_cast<uint8_t*>(destino);
        while (n > 0) {
            if (pos < inicio_ || pos >= inicio_ + static_cast<int64_t>(ventana_.size())) {
                if (!carga(pos)) return false;
            }
            const size_t desde = static_cast<size_t>(pos - inicio_);
            const size_t parte = std::min(n, ventana_.size() - desde);
            std::memcpy(d, ventana_.data() + desde, parte);
            d += parte;
            pos += static_cast<int64_t>(parte);
            n -= parte;
        }
        return true;
    }
    // The byte at `pos`, or -1 past the end.
    int byte(int64_t pos) const {
        uint8_t b = 0;
        return lee(pos, &b, 1) ? b : -1;
    }

private:
    static constexpr size_t kVentana = 4096;
    bool carga(int64_t pos) const {
        ventana_.resize(kVentana);
        ssize_t n;
        do n = pread(fd_, ventana_.data(), kVentana, pos);
        while (n < 0 && errno == EINTR);
        if (n <= 0) {
            ventana_.clear();
            return false;
        }
        ventana_.resize(static_cast<size_t>(n));
        inicio_ = pos;
        return true;
    }

    const QByteArray* datos_ = nullptr;
    int fd_ = -1;
    int64_t tamano_ = 0;
    mutable std::vector<uint8_t> ventana_;
    mutable int64_t inicio_ = 0;
};

// PNG: the chunks follow one another to IEND. (Qt itself forgives IEND's missing
// checksum.)
bool pngCompleto(const Bytes& b) {
    int64_t pos = 8;
    for (;;) {
        uint8_t h[8];
        if (!b.lee(pos, h, sizeof h)) return false;
        if (std::memcmp(h + 4, "IEND", 4) == 0) return true;
        pos += 12 + static_cast<int64_t>(be32(h));
        if (pos > b.tamano()) return false;
    }
}

// GIF: the blocks up to the first image, and that image's data sub-blocks up to
// their terminator (Qt reads the first frame only).
bool subbloquesCompletos(const Bytes& b, int64_t& pos) {
    for (;;) {
        const int n = b.byte(pos++);
        if (n < 0) return false;
        if (n == 0) return true;
        pos += n;
        if (pos > b.tamano()) return false;
    }
}
bool gifCompleto(const Bytes& b) {
    uint8_t h[13];
    if (!b.lee(0, h, sizeof h)) return false;
    int64_t pos = sizeof h;
    if (h[10] & 0x80) pos += 3 << ((h[10] & 7) + 1);
    for (;;) {
        const int bloque = b.byte(pos++);
        if (bloque == 0x21) {  // an extension: its label, then sub-blocks
            if (b.byte(pos++) < 0 || !subbloquesCompletos(b, pos)) return false;
        } else if (bloque == 0x2C) {  // the image
            uint8_t d[9];
            if (!b.lee(pos, d, sizeof d)) return false;
            pos += sizeof d;
            if (d[8] & 0x80) pos += 3 << ((d[8] & 7) + 1);
            if (b.byte(pos++) < 0) return false;  // LZW code size
            return subbloquesCompletos(b, pos);
        } else {
            return bloque >= 0;  // a trailer before any image, or other bytes: Qt judges
        }
    }
}

// BMP: the header's fields, for the OS/2 12-byte header as for the others.
struct InfoBmp {
    int64_t ancho = 0, alto = 0, datos = 0;
    int bits = 0;
    uint32_t compresion = 0;
};
std::optional<InfoBmp> infoBmp(const Bytes& b) {
    uint8_t h[34] = {};
    if (!b.lee(0, h, 18)) return std::nullopt;
    InfoBmp r;
    r.datos = le32(h + 10);
    const uint32_t tamanoInfo = le32(h + 14);
    if (tamanoInfo == 12) {
        if (!b.lee(0, h, 26)) return std::nullopt;
        r.ancho = le16(h + 18);
        r.alto = le16(h + 20);
        r.bits = le16(h + 24);
    } else if (tamanoInfo >= 16) {
        if (!b.lee(0, h, tamanoInfo >= 20 ? 34 : 30)) return std::nullopt;
        r.ancho = static_cast<int32_t>(le32(h + 18));
        r.alto = static_cast<int32_t>(le32(h + 22));
        r.bits = le16(h + 28);
        r.compresion = tamanoInfo >= 20 ? le32(h + 30) : 0;
    } else {
        return std::nullopt;
    }
    r.alto = r.alto < 0 ? -r.alto : r.alto;
    return r;
}

// RLE8 and RLE4: the codes up to the end-of-picture code; a stream that ends
// without it is whole only if every row was ended.
bool rleCompleto(const Bytes& b, const InfoBmp& i) {
    int64_t pos = i.datos, fila = 0;
    for (;;) {
        uint8_t p[2];
        if (!b.lee(pos, p, sizeof p)) return fila >= i.alto;
        pos += 2;
        if (p[0] != 0) continue;  // a run
        if (p[1] == 0) ++fila;
        else if (p[1] == 1) return true;
        else if (p[1] == 2) {
            uint8_t d[2];
            if (!b.lee(pos, d, sizeof d)) return false;
            pos += 2;
            fila += d[1];
        } else {  // literal pixels, padded to 16 bits
            const int64_t n = i.compresion == 1 ? p[1] : (p[1] + 1) / 2;
            pos += (n + 1) & ~int64_t{1};
            if (pos > b.tamano()) return false;
        }
    }
}
bool bmpCompleto(const Bytes& b) {
    const std::optional<InfoBmp> i = infoBmp(b);
    if (!i || i->ancho <= 0 || i->alto == 0 || i->bits <= 0 || i->bits > 64) return true;  // Qt judges
    if (i->compresion == 1 || i->compresion == 2) return rleCompleto(b, *i);
    if (i->compresion != 0 && i->compresion != 3 && i->compresion != 6) return true;
    // Every row; only the last row's padding may be missing, as for encode.
    const int64_t bitsFila = i->ancho * i->bits;
    const int64_t porFila = (bitsFila + 31) / 32 * 4;
    int64_t falta = 0;
    if (__builtin_mul_overflow(porFila, i->alto - 1, &falta) ||
        __builtin_add_overflow(falta, i->datos + (bitsFila + 7) / 8, &falta))
        return false;
    return b.tamano() >= falta;
}

// WebP: the RIFF container's size.
bool webpCompleto(const Bytes& b) {
    uint8_t h[12];
    if (!b.lee(0, h, sizeof h)) return false;
    return b.tamano() >= 8 + static_cast<int64_t>(le32(h + 4));
}

// JPEG: the segments, and the compressed data of each scan, up to the end-of-picture
// marker. Bytes where a marker should be are left to libjpeg, which skips them.
bool jpegCompleto(const Bytes& b) {
    int64_t pos = 2;
    std::vector<uint8_t> bloque(64 * 1024);
    for (;;) {
        if (b.byte(pos) != 0xFF) return b.byte(pos) >= 0;
        int marca;
        do marca = b.byte(++pos);
        while (marca == 0xFF);
        ++pos;
        if (marca < 0) return false;
        if (marca == 0xD9) return true;
        if ((marca >= 0xD0 && marca <= 0xD7) || marca == 0x01) continue;
        uint8_t largo[2];
        if (!b.lee(pos, largo, sizeof largo)) return false;
        pos += largo[0] << 8 | largo[1];
        if (pos > b.tamano()) return false;
        if (marca != 0xDA) continue;
        // The scan's data: 0xFF is followed by 0 (a data byte) or a restart marker;
        // anything else is the next marker.
        for (bool enMarca = false; !enMarca;) {
            const auto n =
                static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(bloque.size()), b.tamano() - pos));
            if (n < 2 || !b.lee(pos, bloque.data(), n)) return false;
            size_t i = 0;
            while (i + 1 < n) {
                const auto* ff = static_cast<const uint8_t*>(std::memchr(bloque.data() + i, 0xFF, n - 1 - i));
                if (!ff) {
                    i = n - 1;
                    break;
                }
                i = static_cast<size_t>(ff - bloque.data());
                const uint8_t siguiente = bloque[i + 1];
                if (siguiente == 0 || (siguiente >= 0xD0 && siguiente <= 0xD7) || siguiente == 0xFF) {
                    i += siguiente == 0xFF ? 1 : 2;
                    continue;
                }
                enMarca = true;
                break;
            }
            pos += static_cast<int64_t>(i);
        }
    }
}

// TIFF (classic, either byte order): the first directory, and every strip or tile
// it points to, lie within the file. (BigTIFF is left to libtiff's own words.)
bool tiffCompleto(const Bytes& b) {
    uint8_t h[8];
    if (!b.lee(0, h, sizeof h)) return false;
    const bool intel = h[0] == 'I';
    const auto u16 = [&](const uint8_t* p) { return intel ? le16(p) : static_cast<uint16_t>(p[0] << 8 | p[1]); };
    const auto u32 = [&](const uint8_t* p) { return intel ? le32(p) : be32(p); };
    if (u16(h + 2) != 42) return true;
    const int64_t directorio = u32(h + 4);
    uint8_t n[2];
    if (!b.lee(directorio, n, sizeof n)) return false;
    const int64_t campos = u16(n);
    if (directorio + 2 + 12 * campos + 4 > b.tamano()) return false;
    // Where the pieces start and how long each is: a count of values, inline when
    // they fit in 4 bytes, elsewhere at an offset.
    const auto valores = [&](const uint8_t* campo, std::vector<int64_t>& r) {
        const uint16_t tipo = u16(campo + 2);
        const int64_t cuantos = u32(campo + 4);
        const int tamano = tipo == 3 ? 2 : tipo == 4 ? 4 : 0;
        if (!tamano || cuantos > (int64_t{1} << 24)) return;
        std::vector<uint8_t> crudo(static_cast<size_t>(cuantos * tamano));
        if (cuantos * tamano <= 4) std::memcpy(crudo.data(), campo + 8, crudo.size());
        else if (!b.lee(u32(campo + 8), crudo.data(), crudo.size())) return;
        for (int64_t i = 0; i < cuantos; ++i)
            r.push_back(tamano == 2 ? u16(&crudo[static_cast<size_t>(i * 2)])
                                    : u32(&crudo[static_cast<size_t>(i * 4)]));
    };
    std::vector<int64_t> inicios, largos;
    for (int64_t i = 0; i < campos; ++i) {
        uint8_t campo[12];
        if (!b.lee(directorio + 2 + 12 * i, campo, sizeof campo)) return false;
        const uint16_t etiqueta = u16(campo);
        if (etiqueta == 273 || etiqueta == 324) valores(campo, inicios);
        if (etiqueta == 279 || etiqueta == 325) valores(campo, largos);
    }
    if (inicios.size() != largos.size()) return true;  // libtiff judges
    for (size_t i = 0; i < inicios.size(); ++i)
        if (inicios[i] + largos[i] > b.tamano()) return false;
    return true;
}

// Whether the file holds all the data its structure announces, for the formats
// where that can be told without decoding; PBM/PGM/PPM are judged by where Qt's
// reader stops. What the decoders say while they read is heard as well (libjpeg
// completes a cut JPEG with gray, and says so).
bool completa(const QByteArray& formato, const Bytes& b) {
    if (formato == "png") return pngCompleto(b);
    if (formato == "gif") return gifCompleto(b);
    if (formato == "bmp") return bmpCompleto(b);
    if (formato == "webp") return webpCompleto(b);
    if (formato == "tiff" || formato == "tif") return tiffCompleto(b);
    if (formato == "jpeg" || formato == "jpg") return jpegCompleto(b);
    return true;
}

// The size the header claims where Qt's reader refuses to tell it: Qt's BMP and
// PBM/PGM/PPM readers reject large sizes as damage.
std::optional<QSize> tamanoDeCabecera(const QByteArray& formato, const Bytes& b) {
    const auto acota = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, 0, INT32_MAX)); };
    if (formato == "bmp") {
        const auto i = infoBmp(b);
        if (!i) return std::nullopt;
        return QSize(acota(i->ancho), acota(i->alto));
    }
    if (esPnm(formato)) {
        // "P" and a digit, then the width and the height, with blanks and comments.
        int64_t pos = 2;
        int64_t numeros[2] = {0, 0};
        for (int64_t& n : numeros) {
            int c = b.byte(pos);
            for (;;) {
                if (c == '#')
                    while (c >= 0 && c != '\n') c = b.byte(++pos);
                else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') c = b.byte(++pos);
                else break;
            }
            if (c < '0' || c > '9') return std::nullopt;
            for (; c >= '0' && c <= '9'; c = b.byte(++pos)) n = std::min<int64_t>(n * 10 + (c - '0'), INT64_MAX / 20);
        }
        return QSize(acota(numeros[0]), acota(numeros[1]));
    }
    return std::nullopt;
}

bool demasiadoGrande(QSize s) { return s.isValid() && static_cast<int64_t>(s.width()) * s.height() > kMaxPixelsImagen; }

// ---------------------------------------------------------------------------
// From the decoded picture to gray, with the orientation Qt would apply
// (QImageReader's autoTransform: mirror and flip, then a quarter turn clockwise)
// done while placing each gray pixel, never as a second whole picture.

void aGris(const QImage& imagen, QImageIOHandler::Transformations giro, ImagenGris& g) {
    const int32_t ancho = imagen.width(), alto = imagen.height();
    const bool espejo = giro & QImageIOHandler::TransformationMirror;
    const bool vuelta = giro & QImageIOHandler::TransformationFlip;
    const bool cuarto = giro & QImageIOHandler::TransformationRotate90;
    g.ancho = cuarto ? alto : ancho;
    g.alto = cuarto ? ancho : alto;
    g.gris.assign(static_cast<size_t>(ancho) * alto, 0);
    const bool tal = giro == QImageIOHandler::TransformationNone;
    std::vector<uint16_t> fila(tal ? 0 : static_cast<size_t>(std::min<int32_t>(ancho, 1 << 16)));
    const auto coloca = [&](int32_t x0, int32_t y, int32_t n, const QRgb* pixels) {
        if (tal) return grisDeFila(pixels, n, &g.gris[static_cast<size_t>(y) * ancho + x0]);
        grisDeFila(pixels, n, fila.data());
        const int32_t y1 = vuelta ? alto - 1 - y : y;
        for (int32_t i = 0; i < n; ++i) {
            const int32_t x1 = espejo ? ancho - 1 - (x0 + i) : x0 + i;
            const size_t destino =
                cuarto ? static_cast<size_t>(x1) * g.ancho + (alto - 1 - y1) : static_cast<size_t>(y1) * g.ancho + x1;
            g.gris[destino] = fila[static_cast<size_t>(i)];
        }
    };
    // Pieces of at most 65,536 pixels: whole rows, or a part of one wide row. Formats
    // other than 32-bit RGB are converted a piece at a time, never as a second whole
    // picture.
    constexpr int32_t kTrozo = 1 << 16;
    const int32_t anchoTrozo = std::min(ancho, kTrozo);
    const int32_t filasTrozo = std::max(1, kTrozo / ancho);
    const bool directa = imagen.format() == QImage::Format_ARGB32 || imagen.format() == QImage::Format_RGB32;
    for (int32_t y0 = 0; y0 < alto; y0 += filasTrozo) {
        const int32_t filas = std::min(filasTrozo, alto - y0);
        for (int32_t x0 = 0; x0 < ancho; x0 += anchoTrozo) {
            const int32_t n = std::min(anchoTrozo, ancho - x0);
            QImage trozo;
            if (!directa) {
                trozo = imagen.copy(x0, y0, n, filas).convertToFormat(QImage::Format_ARGB32);
                if (trozo.isNull()) throw std::bad_alloc();
            }
            for (int32_t k = 0; k < filas; ++k) {
                const auto* pixels =
                    reinterpret_cast<const QRgb*>(directa ? imagen.constScanLine(y0 + k) : trozo.constScanLine(k));
                coloca(x0, y0 + k, n, directa ? pixels + x0 : pixels);
            }
        }
    }
}

// Whether this process can have the memory of a decoded picture of `tamano` in
// `formato` (32 bits a pixel when unknown): Qt says no more than that a picture
// it could not allocate cannot be read.
bool cabe(QSize tamano, QImage::Format formato) {
    if (!tamano.isValid()) return true;
    const int bits = formato == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(formato).bitsPerPixel();
    const auto bytes =
        static_cast<size_t>(static_cast<int64_t>(tamano.width()) * tamano.height() * std::max(bits, 8) / 8);
    void* prueba = std::malloc(bytes);
    std::free(prueba);
    return prueba != nullptr;
}

ErrorImporta errorDeLector(const QImageReader& lector) {
    switch (lector.error()) {
        case QImageReader::FileNotFoundError:
        case QImageReader::DeviceError: return ErrorImporta::NoSeLee;
        case QImageReader::UnsupportedFormatError: return ErrorImporta::FormatoDesconocido;
        default: return ErrorImporta::Danada;
    }
}

// Reads the picture in `dispositivo`, whose bytes `bytes` also gives. With
// `soloCabecera`, stops once the format and the size are judged (Ninguno: nothing
// refused so far).
LecturaImagen leeDispositivo(QIODevice& dispositivo, const Bytes& bytes, bool soloCabecera = false) {
    LecturaImagen r;
    QImageReader lector;
    QImage imagen;
    bool leida = false;
    std::string dicho;
    {
        const Captura captura;
        const QByteArray formato = QImageReader::imageFormat(&dispositivo).toLower();
        if (!permitido(formato)) {
            r.error = ErrorImporta::FormatoDesconocido;
            return r;
        }
        QImageReader::setAllocationLimit(kLimiteAsignacionMiB);
        lector.setDevice(&dispositivo);
        lector.setFormat(formato);
        lector.setAutoDetectImageFormat(false);
        lector.setAutoTransform(false);
        // The size the header claims, checked before anything is allocated for it.
        QSize tamano = lector.size();
        if (!tamano.isValid()) tamano = tamanoDeCabecera(formato, bytes).value_or(QSize());
        if (demasiadoGrande(tamano)) {
            r.error = ErrorImporta::DemasiadoGrande;
            return r;
        }
        if (soloCabecera) return r;
        const QImage::Format decodificada = lector.imageFormat();
        if (!completa(formato, bytes)) {
            r.error = ErrorImporta::Incompleta;
            return r;
        }
        leida = lector.read(&imagen) && !imagen.isNull();
        dicho = captura.texto();
        if (!leida) {
            if (diceQueEsDemasiado(dicho)) r.error = ErrorImporta::DemasiadoGrande;
            else if (diceQueFalta(dicho) || (esPnm(formato) && dispositivo.atEnd())) r.error = ErrorImporta::Incompleta;
            else if (!cabe(tamano, decodificada)) r.error = ErrorImporta::SinMemoria;
            else r.error = errorDeLector(lector);
            return r;
        }
    }
    if (diceQueFalta(dicho)) {  // libjpeg completes a cut picture with gray, and says so
        r.error = ErrorImporta::Incompleta;
        return r;
    }
    if (demasiadoGrande(imagen.size())) {
        r.error = ErrorImporta::DemasiadoGrande;
        return r;
    }
    aGris(imagen, lector.transformation(), r.imagen);
    return r;
}

// Appends what `fd` gives until it ends or `datos` holds `hasta` bytes; false on a
// read error.
bool leeHasta(int fd, QByteArray& datos, int64_t hasta) {
    constexpr int64_t kBloque = 1 << 20;
    while (datos.size() < hasta) {
        const int64_t antes = datos.size();
        const int64_t pide = std::min(kBloque, hasta - antes);
        datos.resize(antes + pide);
        ssize_t n;
        do n = read(fd, datos.data() + antes, static_cast<size_t>(pide));
        while (n < 0 && errno == EINTR);
        datos.resize(antes + std::max<ssize_t>(n, 0));
        if (n < 0) return false;
        if (n == 0) break;
    }
    return true;
}

// Running out of memory while reading is a refusal like the others.
template <typename Lectura>
LecturaImagen sinAgotarMemoria(Lectura lectura) {
    try {
        return lectura();
    } catch (const std::bad_alloc&) {
        LecturaImagen r;
        r.error = ErrorImporta::SinMemoria;
        return r;
    }
}

}  // namespace

LecturaImagen leeImagen(const std::string& ruta) {
    return sinAgotarMemoria([&] {
        LecturaImagen r;
        const QString nombre = QFile::decodeName(ruta.c_str());
        const QFileInfo info(nombre);
        QFile archivo(nombre);
        if (!info.exists() || !info.isFile() || !info.isReadable() || !archivo.open(QIODevice::ReadOnly)) {
            r.error = ErrorImporta::NoSeLee;
            return r;
        }
        const Bytes bytes(archivo.handle(), archivo.size());
        return leeDispositivo(archivo, bytes);
    });
}

LecturaImagen leeImagenDeDescriptor(int fd, std::string_view leidos) {
    return sinAgotarMemoria([&] {
        LecturaImagen r;
        QByteArray datos(leidos.data(), static_cast<qsizetype>(leidos.size()));
        // The first bytes tell the format and, in most formats, the size: a refusal
        // for either needs nothing more from the stream.
        if (!leeHasta(fd, datos, 64 * 1024)) {
            r.error = ErrorImporta::NoSeLee;
            return r;
        }
        {
            QBuffer inicio(&datos);
            inicio.open(QIODevice::ReadOnly);
            r = leeDispositivo(inicio, Bytes(datos), true);
            if (r.error != ErrorImporta::Ninguno) return r;
        }
        if (!leeHasta(fd, datos, kMaxBytesEntrada + 1)) {
            r.error = ErrorImporta::NoSeLee;
            return r;
        }
        if (datos.size() > kMaxBytesEntrada) {
            r.error = ErrorImporta::DemasiadoGrande;
            return r;
        }
        QBuffer todo(&datos);
        todo.open(QIODevice::ReadOnly);
        return leeDispositivo(todo, Bytes(datos));
    });
}

std::vector<std::string> formatosLegibles() {
    std::vector<std::string> r;
    const QList<QByteArray> qt = QImageReader::supportedImageFormats();
    for (const Formato& p : kPermitidos) {
        if (!qt.contains(QByteArray(p.nombre))) continue;
        for (const char* s : p.sufijos)
            if (s) r.emplace_back(s);
    }
    std::sort(r.begin(), r.end());
    return r;
}

}  // namespace teselas
