#pragma once
// The file an output is written to before it takes its name. Where the file system
// allows it, the file has no name at all until the end (O_TMPFILE): whatever ends
// the process, nothing is left behind. Elsewhere it is a hidden ".teselas-XXXXXX"
// beside the output, which a program that calls borraTemporalesAlTerminar also
// removes on SIGTERM, SIGINT and SIGHUP.
#include <sys/types.h>

#include <string>

namespace teselas {

class SalidaTemporal {
public:
    // A new file in `carpeta` with the mode bits given (the umask and any default
    // ACL apply), open for reading too when it is to be `releida`. abierta() false,
    // errno set, when it cannot be created.
    SalidaTemporal(const std::string& carpeta, mode_t modo, bool releida = false);
    // Removes the file when it did not take its name.
    ~SalidaTemporal();
    SalidaTemporal(const SalidaTemporal&) = delete;
    SalidaTemporal& operator=(const SalidaTemporal&) = delete;

    bool abierta() const { return fd_ >= 0; }
    // Stays open until the object goes: the name is given through it.
    int descriptor() const { return fd_; }
    // Whether it was created without a name.
    bool anonima() const { return anonima_; }

    // Gives the written file the name `destino`, replacing a file already there, or
    // with `reemplaza` false never (EEXIST). False with errno set on a failure; the
    // file is then still removed with the object.
    bool nombra(const std::string& destino, bool reemplaza);

private:
    std::string carpeta_;
    std::string nombre_;  // the hidden name while it has one
    int fd_ = -1;
    bool anonima_ = false;
    bool nombrada_ = false;
};

// Installs handlers for SIGTERM, SIGINT and SIGHUP that remove a named temporary
// being written, then end the process as the signal would have.
void borraTemporalesAlTerminar();

// Every output is written through a named temporary, as on a file system without
// unnamed files: for the tests of that path.
void soloTemporalesConNombre(bool si);

}  // namespace teselas
