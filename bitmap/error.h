#pragma once
// The one error space of the bitmap layer: every way reading a picture's file, its
// header or its pixels, or writing an output, can fail. Results carry it by value.
namespace teselas {

enum class ErrorBitmap {
    Ninguno,
    NoSePuedeAbrir,          // missing, no permission; its CausaLectura says which
    NoSePuedeLeer,           // a read failed (a folder, an I/O error): no header, no pixels
    DemasiadoGrande,         // the pixel matrix, or a pipe's bytes, would pass the memory cap
    NoEsBMP,                 // bytes 0-1 are not "BM", or the file is too short to hold byte 28
    NoMonocromo,             // the bits per pixel byte (28, or 24 under a 12-byte header) is not 1
    AnchoNoValido,           // the width is zero or negative
    AltoCero,                // the height is zero
    DesplazamientoInvalido,  // the pixel data offset is inside the header fields read (< 29) or beyond the file
    AreaIncompleta,          // the file ends before the data bytes of its last row
    OrigenCambiado,          // the input was rewritten in place while the output was made
    NoSePuedeEscribir,       // creating or writing the output failed; its CausaEscritura says why
};

// Why an input could not be opened or read, from the system's error: the detail
// that goes with NoSePuedeAbrir and NoSePuedeLeer.
enum class CausaLectura {
    Ninguna,
    NoExiste,      // ENOENT, ENOTDIR
    EsCarpeta,     // EISDIR, or a folder opened for reading
    SinPermiso,    // EACCES, EPERM
    ErrorLectura,  // EIO and every other error
};

// Why an output could not be written, from the system's error: the detail that
// goes with NoSePuedeEscribir.
enum class CausaEscritura {
    Ninguna,
    NoExisteCarpeta,  // ENOENT, ENOTDIR
    EsCarpeta,        // EISDIR
    SinPermiso,       // EACCES, EPERM
    DiscoLleno,       // ENOSPC, EDQUOT
    DemasiadoGrande,  // EFBIG (a file size limit)
    NombreLargo,      // ENAMETOOLONG
    SoloLectura,      // EROFS
    NoEsArchivo,      // a block device or another kind that is neither replaced nor written through
    Rehusada,         // the caller's confirmation said no
    Existe,           // EEXIST: a name that was not to be replaced is taken
    Otra,
};

}  // namespace teselas
