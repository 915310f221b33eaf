// The extractor's rules that hold on every platform, run by both test
// programs: which folders are its leftovers, how names are read, what the
// maker's archives may hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "arbol.h"
#include "entorno_prueba.h"
#include "plataforma/archivos.h"
#include "zip/restos.h"
#include "zip/zip.h"
#include "zip_prueba.h"

namespace kova::prueba {
namespace {

using zip::ExtraerZip;

class ZipComun : public PruebaKova {};

// A leftover is a folder of exactly the name the installer makes, holding
// the record it wrote there. The user's own folders that merely look like
// one stay whole, in the target's folder and in its parent alike; only the
// installer's leftover goes.
TEST_F(ZipComun, SoloSeQuitanLosRestosConElRegistroDelInstalador) {
  struct Parecido {
    std::string carpeta;  // below "casa"
    std::string archivo;  // inside it, "" for an empty folder
    std::string contenido;
  };
  const std::vector<Parecido> parecidos = {
      {".kova-temporal-Fotos1", "playa.jpg", "foto"},
      {"Arduino/.kova-temporal-Backup", "proyecto.ino", "void setup() {}"},
      {"Arduino/.kova-temporal-Notas1", zip::kRegistro, "mis notas\n"},
      {"Arduino/.kova-temporal-Casi12", zip::kRegistro, "kova-temporal 1\n"},
      {"Arduino/.kova-temporal-Dentro", std::string(zip::kRegistro) + "/x", zip::TextoInicial("libraries")},
      {"Arduino/.kova-temporal-Vacia1", "", ""},
      {"Arduino/.kova-temporal-Backup2", zip::kRegistro, zip::TextoInicial("libraries")},
      {"Arduino/.kova-temporal-Bac-up", zip::kRegistro, zip::TextoInicial("libraries")},
      {"Arduino/.Kova-temporal-Backup", zip::kRegistro, zip::TextoInicial("libraries")},
  };
  for (const Parecido& p : parecidos) {
    if (p.archivo.empty()) plataforma::CrearCarpetas(Ruta("casa/" + p.carpeta));
    else Escribir("casa/" + p.carpeta + "/" + p.archivo, p.contenido);
  }
  Escribir("casa/Arduino/.kova-temporal-Real12/" + std::string(zip::kRegistro), zip::TextoInicial("libraries"));
  Escribir("casa/Arduino/.kova-temporal-Real12/nuevo/Corvane/a.h", "a medias");
  const Arbol antes = Instantanea(Ruta("casa"));
  const std::string zip = Ruta("a.zip");
  CrearZip(zip, {ArchivoZip("Corvane/src/Corvane.h", "h")});

  ExtraerZip(zip, Ruta("casa/Arduino"));
  ExtraerZip(zip, Ruta("casa/Arduino/libraries"));

  Arbol despues = Instantanea(Ruta("casa"));
  for (const Parecido& p : parecidos) {
    SCOPED_TRACE(p.carpeta);
    const std::string camino = "/" + p.carpeta + (p.archivo.empty() ? "" : "/" + p.archivo);
    EXPECT_EQ(despues[camino], antes.at(camino));
  }
  EXPECT_EQ(despues.count("/Arduino/.kova-temporal-Real12"), 0u) << "the installer's own leftover stays";
  EXPECT_EQ(Leer(Ruta("casa/Arduino/libraries/Corvane/src/Corvane.h")), "h");
}

}  // namespace
}  // namespace kova::prueba
