/*
 * Keeps one root folder for the whole process, which SimularRaiz replaces and RaizActual hands out
 * by reference.
 */
#include "raiz.h"

#include "simulacion.h"

namespace kova::plataforma {

namespace {

std::string& Raiz() {
  static std::string raiz;
  return raiz;
}

}  // namespace

void SimularRaiz(const std::string& carpeta) {
  // "/tmp/r/" is kept as "/tmp/r", while "/" becomes "", the machine's own root.
  std::string raiz = carpeta;
  while (!raiz.empty() && (raiz.back() == '/' || raiz.back() == '\\')) raiz.pop_back();
  Raiz() = raiz;
}

const std::string& RaizActual() { return Raiz(); }

}  // namespace kova::plataforma
