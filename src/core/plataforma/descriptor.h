// An open file descriptor, closed when it goes out of scope, and the ways
// the POSIX layers open what they read and remove.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <string>

namespace kova::plataforma {

class Descriptor {
public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  Descriptor(Descriptor&& otro) noexcept : fd_(otro.fd_) { otro.fd_ = -1; }
  Descriptor& operator=(Descriptor&& otro) noexcept {
    if (this != &otro) {
      if (fd_ >= 0) ::close(fd_);
      fd_ = otro.fd_;
      otro.fd_ = -1;
    }
    return *this;
  }
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now, so that a failing close can be reported.
  int cerrar() {
    int r = ::close(fd_);
    fd_ = -1;
    return r;
  }
  // Gives the descriptor away: it is no longer closed here.
  void soltar() { fd_ = -1; }

private:
  int fd_;
};

// Opens a file for reading only if it is a regular file: a FIFO or a
// device is never waited on (the open does not block) and never read.
// `tamano` receives the file's size. Throws ErrorES with the platform's
// text, "Not a regular file" for anything that is neither a regular file
// nor a folder.
Descriptor AbrirArchivoRegular(const std::string& camino, off_t& tamano);

// Removes the entry `nombre` of the folder open as `padre` and everything
// under it, walking through folder descriptors only: a link is removed as
// a link, a folder replaced by a link during the walk is never entered, and
// nothing on another file system is touched. Folders of this user that are
// read-only are made writable first. True when the entry is gone.
bool BorrarEntrada(int padre, const std::string& nombre);

}  // namespace kova::plataforma
