/*
 * Splits a command line into items, locates the program, starts it and reports the outcome as an
 * Ejecucion. The public run functions all end in Correr, which gets its items from PrepararOrden,
 * hands a filled Arranque to plataforma::Lanzar and turns a start error into a result through
 * Fallo. Captured bytes go through DecodificarSalida before they reach the caller.
 */
#include "ejecutor.h"

#include <cerrno>
#include <stdexcept>

#include "depuracion.h"
#include "interfaz.h"
#include "plataforma/archivos.h"
#include "plataforma/proceso.h"
#include "texto.h"

namespace kova::sisop {

// Each turn of the loop takes at most one blank and then one item, which may be empty. For a  "b
// c" with two blanks, the items are a, an empty one, and b c.
std::vector<std::string> DividirComando(const std::string& comando) {
  std::vector<std::string> items;
  const std::size_t n = comando.size();
  if (n == 0) return items;
  std::size_t pos = 0;
  bool primero = true;
  while (primero || pos < n) {
    // The first turn skips no blank, so a leading blank gives an empty first item. With "a " this
    // step moves pos to the end, and the turn still adds an empty item.
    if (!primero && comando[pos] == ' ') ++pos;
    primero = false;
    std::string item;
    if (pos < n && comando[pos] == '"') {
      ++pos;
      while (pos < n) {
        if (comando[pos] == '"') {
          if (pos + 1 < n && comando[pos + 1] == '"') {
            item += '"';
            pos += 2;
            continue;
          }
          // The item ends at the closing quote even when no blank follows: "a"b gives a and b. A
          // quote that is not closed takes the rest of the line.
          ++pos;
          break;
        }
        item += comando[pos++];
      }
    } else {
      std::size_t fin = comando.find(' ', pos);
      if (fin == std::string::npos) fin = n;
      item.assign(comando, pos, fin - pos);
      pos = fin;
    }
    items.push_back(std::move(item));
  }
  return items;
}

std::string CitarArgumento(const std::string& item) {
  // An empty item needs quotes too, or it would vanish into the blanks around it. An item such as
  // a "b becomes "a ""b".
  if (!item.empty() && item.find_first_of(" \"") == std::string::npos) return item;
  std::string citado = "\"";
  for (char c : item) {
    if (c == '"') citado += '"';
    citado += c;
  }
  return citado + "\"";
}

namespace {

struct Orden {
  std::string programa;  // the item as written
  // Begins with the program's own name, so it is empty only when the first item is.
  std::vector<std::string> argumentos;
};

Orden PrepararOrden(const std::string& comando) {
  std::vector<std::string> items = DividirComando(comando);
  if (items.empty()) throw std::invalid_argument("Empty command line");
  Orden orden;
  orden.programa = items.front();
  // The argument list ends before the first empty item, so a blank at the
  // end of a command line is harmless.
  for (const auto& item : items) {
    if (item.empty()) break;
    orden.argumentos.push_back(item);
  }
  return orden;
}

// A number below zero gives no diagnostic line but still reaches the caller in ultimoCodigo.
Ejecucion Fallo(int numero, const std::string& programa) {
  if (numero > 0) Depurar("Error " + std::to_string(numero) + " al ejecutar " + programa);
  return Ejecucion{numero, ""};
}

Ejecucion Correr(const std::string& comando, bool esperar, bool enDirectorio, bool capturar) {
  Orden orden = PrepararOrden(comando);
  // An empty first item leaves no arguments; the search is skipped and the result is ENOENT.
  std::string ubicado = orden.argumentos.empty() ? "" : plataforma::UbicarPrograma(orden.programa);
  if (ubicado.empty()) return Fallo(ENOENT, orden.programa);
  plataforma::Arranque arranque;
  arranque.argumentos = std::move(orden.argumentos);
  // Capturing implies waiting, because the result below needs the whole output.
  arranque.esperar = esperar || capturar;
  arranque.capturar = capturar;
  arranque.esperador = [](const plataforma::TramoDeEspera& tramo) { EsperarPrograma(tramo); };
  if (enDirectorio) {
    std::string carpeta = plataforma::CarpetaDe(orden.programa);
    if (!carpeta.empty()) {
      arranque.directorio = carpeta;
      // A relative path would no longer lead to the program from another working directory.
      ubicado = plataforma::CaminoAbsoluto(ubicado);
    }
  }
  arranque.programa = ubicado;
  plataforma::ResultadoProceso resultado = plataforma::Lanzar(arranque);
  if (resultado.errorArranque != 0) return Fallo(resultado.errorArranque, orden.programa);
  return Ejecucion{0, capturar ? DecodificarSalida(std::move(resultado.salida)) : ""};
}

// Every line, the last one included, followed by one LF.
std::string NormalizarFinesDeLinea(std::string texto) {
  texto = UnificarFinesDeLinea(std::move(texto));
  // Empty output stays empty, so a silent program does not appear to have printed a blank line.
  if (!texto.empty() && texto.back() != '\n') texto += '\n';
  return texto;
}

}  // namespace

// The mark is resolved first: in UTF-16 a line end is more than one byte, so line ends can be
// unified only after the conversion.
std::string DecodificarSalida(std::string bytes) { return NormalizarFinesDeLinea(TextoSegunSuMarca(std::move(bytes))); }

Ejecucion EjecutarComando(const std::string& comando, bool esperar) {
  return EjecutarProceso(comando, esperar, false);
}

Ejecucion EjecutarProceso(const std::string& comando, bool esperar, bool enDirectorio) {
  return Correr(comando, esperar, enDirectorio, false);
}

Ejecucion EjecutarYLeer(const std::string& comando) { return Correr(comando, true, false, true); }

std::string TextoCodigoSalida(std::int32_t codigo) {
  if (codigo == -1) return "Program not running";
  if (codigo == 0) return "OK";
  return "Runtime code " + std::to_string(codigo);
}

std::string TextoUltimoCodigo(const Ejecucion& ejecucion) { return TextoCodigoSalida(ejecucion.ultimoCodigo); }

// The "\r" separates the two lines of the message. With ultimoCodigo 2 the second one reads "Error
// 2: Runtime code 2".
std::string TextoErrorAlEjecutar(const std::string& programa, const Ejecucion& ejecucion) {
  return "Error al ejecutar " + programa + "\r" + "Error " + std::to_string(ejecucion.ultimoCodigo) + ": " +
         TextoUltimoCodigo(ejecucion);
}

}  // namespace kova::sisop
