#pragma once
// The one error space of the drivers: why encode or decode refuses a request, or why
// a run fails. Results carry it by value.
namespace teselas {

enum class ErrorOrden {
    Ninguno,
    // Refusals before any walk, in the order the commands check them.
    CodSinImagen,      // encode: no base image loaded
    CodTamanoMinimo,   // encode: height or width below 8
    NoCabe,            // encode: message + terminator need more full tiles than the image has
    MensajeVacio,      // encode: empty message
    CaracterInvalido,  // encode: verificaMensaje is false
    DecSinImagen,      // decode: no base image loaded
    DecTamanoMinimo,   // decode: height or width below 8
    // Failures of a run.
    SinMensaje,              // decode: a tile before the terminator shows no symbol
    ClaveIncorrecta,         // decode with a passphrase: wrong passphrase, or damaged symbols
    NecesitaClave,           // decode without a passphrase of a message its check data say is sealed
    DemasiadoGrande,         // the matrix, or the key derivation, would pass the memory cap
    NoSeLeeBase,             // the base image file cannot be opened or read
    BaseCambiada,            // its header no longer gives the request's size, or it was rewritten meanwhile
    DesplazamientoInvalido,  // encode: the pixel data offset lies outside the file or in its header
    AreaIncompleta,          // encode: the file ends before the pixel area its header claims
    NoSeEscribeSalida,       // encode: the output cannot be written; nothing is left behind
};

}  // namespace teselas
