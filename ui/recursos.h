#pragma once
// Paths of the window's icons and pictures inside the compiled resources.
namespace teselas::recursos {

inline constexpr const char* kLlave = ":/iconos/llave.svg";  // Form1's icon
inline constexpr const char* kCandadoCerrado = ":/iconos/candado_cerrado.svg";
inline constexpr const char* kCandadoAbierto = ":/iconos/candado_abierto.svg";
inline constexpr const char* kPapelera = ":/iconos/papelera.svg";
inline constexpr const char* kOjo = ":/iconos/ojo.svg";  // Zoom, Form3's icon
inline constexpr const char* kDisquete = ":/iconos/disquete.svg";
inline constexpr const char* kFlechaIzquierda = ":/iconos/flecha_izquierda.svg";
inline constexpr const char* kInterrogacion = ":/iconos/interrogacion.svg";  // Form2's icon
inline constexpr const char* kDecorativa = ":/imagenes/decorativa.svg";      // Image3, Form2's Image1

}  // namespace teselas::recursos
