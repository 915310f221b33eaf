// An open file descriptor, closed when it goes out of scope.
#pragma once

#include <unistd.h>

namespace kova::plataforma {

class Descriptor {
public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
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

}  // namespace kova::plataforma
