/*
 * Holds the tables of archives and names that extraction must refuse, and the loop that tries
 * them. A case travels as data: CrearZip writes its members, its optional danar then edits the
 * finished file, and ComprobarHostiles extracts it and compares the case's folder with a snapshot
 * taken just before. "@FUERA@" stays a mark in the tables because the real folder is known only
 * inside the loop.
 */
#include "zip_hostiles.h"

#include <fstream>

#include "arbol.h"
#include "plataforma/archivos.h"
#include "zip/zip.h"

namespace kova::prueba {

namespace {

// Replaces the first mark only; the 7 is the length of "@FUERA@". Text without the mark comes back
// unchanged.
std::string Sustituir(std::string texto, const std::string& fuera) {
  const auto p = texto.find("@FUERA@");
  if (p != std::string::npos) texto.replace(p, 7, fuera);
  return texto;
}

// Text that deflate compresses to about half, different all along, so
// that damage anywhere in its compressed data shows.
std::string TextoVariado(std::size_t largo) {
  std::string texto;
  // The fixed seed gives the same text on each run, and the unsigned product wraps by definition.
  // Whole words are added, so the text can end up to 8 characters past `largo`.
  for (unsigned semilla = 11; texto.size() < largo;) {
    semilla = semilla * 1103515245u + 12345u;
    texto += "dato" + std::to_string((semilla >> 16) % 5000) + (semilla % 7 ? " " : "\n");
  }
  return texto;
}

// Stored content stands in the archive byte for byte, so CambiarBytes can find it there.
MiembroZip SinComprimir(MiembroZip m) {
  m.comprimir = false;
  return m;
}

}  // namespace

std::vector<CasoHostil> CasosHostiles(std::size_t largoMaximo) {
  // Grows just past the limit with one-letter folders, so that only the total length is too great.
  // With a limit of 4 the loop stops at "d/d/d/", 6 characters, and the "f" makes 7.
  std::string profundo;
  while (profundo.size() <= largoMaximo) profundo += "d/";
  profundo += "f";
  const std::string relleno(4000, 'A');
  MiembroZip corto = SinComprimir(ArchivoZip("corto.txt", "cinco"));
  // The entry announces 50 bytes, while CrearZip has only the 5 of "cinco" to write.
  corto.tamanoDeclarado = 50;
  return {
      {"punto punto", {ArchivoZip("bueno.txt", "x"), ArchivoZip("../fuera/x", "malo")}, "../fuera/x"},
      {"punto punto en medio", {ArchivoZip("a/../../fuera/x", "malo")}, "a/../../fuera/x"},
      {"ruta absoluta", {ArchivoZip("@FUERA@/abs", "malo")}, "@FUERA@/abs"},
      {"enlace en lugar del destino", {EnlaceZip(".", "@FUERA@"), ArchivoZip("x", "malo")}, "."},
      {"carpeta sobre un archivo del destino", {ArchivoZip("viejo.txt/x", "malo")}, "viejo.txt"},
      {"archivo sobre una carpeta del destino", {ArchivoZip("sub", "malo")}, "sub"},
      {"archivo y carpeta del mismo nombre", {ArchivoZip("c", "x"), ArchivoZip("c/y", "y")}, "c/y"},
      {"cifrado", {ArchivoZip("secreto.txt", "clave")}, "secreto.txt", {std::string("1234"), false}},
      {"truncado",
       {ArchivoZip("a.txt", relleno), ArchivoZip("b.txt", relleno)}, "",
       {}, [](const std::string& z) { Truncar(z, static_cast<off_t>(Leer(z).size() / 2)); }},
      {"CRC erróneo",
       {ArchivoZip("bueno.txt", "x"), SinComprimir(ArchivoZip("dato.bin", relleno))}, "dato.bin", {},
       [](const std::string& z) { ASSERT_TRUE(CambiarBytes(z, "AAAAAAAA", "AAAABAAA")); }},
      {"datos comprimidos dañados",
       {ArchivoZip("bueno.txt", "x"), ArchivoZip("dato.txt", TextoVariado(64 << 10))}, "dato.txt", {},
       [](const std::string& z) {
         // The middle of the second member's data: the first is a few dozen bytes.
         PonerCeros(z, LeerFinDeDirectorio(z).desde / 2, 4);
       }},
      {"datos comprimidos cortados",
       {ArchivoZip("dato.txt", TextoVariado(64 << 10))}, "dato.txt", {},
       [](const std::string& z) {
         // The only member's compressed size, in its central record, a few
         // bytes short of its stream: the data ends before its last block.
         const auto campo = static_cast<std::streamoff>(LeerFinDeDirectorio(z).desde + 20);
         std::fstream f(z, std::ios::binary | std::ios::in | std::ios::out);
         f.seekg(campo);
         unsigned char b[4];
         f.read(reinterpret_cast<char*>(b), 4);
         // The field is little-endian. Its last byte is widened before the shift, since 0x80 or
         // more moved up 24 bits does not fit an int. A size of 0x1234 becomes 0x1224 and goes
         // back as 24 12 00 00.
         const uint32_t corto = (b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24) - 16;
         for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>(corto >> (8 * i));
         // A file stream needs a new position between reading and writing; this one also returns
         // to the start of the field.
         f.seekp(campo);
         f.write(reinterpret_cast<const char*>(b), 4);
       }},
      {"ruta muy profunda", {ArchivoZip(profundo, "x")}, "d/d/d/d/"},
      {"tamaño declarado distinto", {corto}, "corto.txt"},
      {"no es un zip", {}, "", {}, [](const std::string& z) {
         std::ofstream(z, std::ios::binary | std::ios::trunc) << "esto no es un zip\n";
       }},
      {"no existe", {}, "", {}, [](const std::string& z) { plataforma::BorrarArchivo(z); }},
      {"una carpeta en su lugar", {}, "", {}, [](const std::string& z) {
         // CrearZip has already left a file under this name, which must go before a folder can
         // take it.
         plataforma::BorrarArchivo(z);
         plataforma::CrearCarpetas(z);
       }},
      {"directorio central en ceros", {ArchivoZip("a.txt", "a"), ArchivoZip("b.txt", "b")}, "", {},
       [](const std::string& z) {
         FinDeDirectorio fin = LeerFinDeDirectorio(z);
         // The end record is untouched: it still points at the directory, where no record
         // signature is left.
         PonerCeros(z, fin.desde, fin.tamano);
       }},
      {"sin miembros", {}, ""},
      {"menos miembros que los anunciados", {ArchivoZip("a.txt", "a"), ArchivoZip("b.txt", "b")}, "", {},
       [](const std::string& z) {
         FinDeDirectorio fin = LeerFinDeDirectorio(z);
         fin.miembros = 3;
         EscribirFinDeDirectorio(z, fin);
       }},
      {"directorio central mayor que el archivo", {ArchivoZip("a.txt", "a")}, "", {},
       [](const std::string& z) {
         FinDeDirectorio fin = LeerFinDeDirectorio(z);
         // 1 GiB, far beyond the few bytes of this one-member archive.
         fin.tamano = 1u << 30;
         EscribirFinDeDirectorio(z, fin);
       }},
  };
}

const std::vector<NombreHostil>& NombresHostilesWindows() {
  // Built on the first call and kept until the program ends, so the reference stays valid. The
  // bytes C2 B9 are a superscript one in UTF-8, which Windows also takes as a port number after
  // COM.
  static const std::vector<NombreHostil> nombres = {
      {"dir/a\\b.txt", "a\\b.txt"},
      {"C:/x.txt", "C:/x.txt"},
      {"c:x.txt", "c:x.txt"},
      {"//servidor/recurso/x.txt", "servidor"},
      {"\\\\servidor\\recurso\\x.txt", "servidor"},
      {"\\\\.\\COM1", "COM1"},
      {"\\\\?\\C:\\x.txt", "x.txt"},
      {"a.txt:oculto", "oculto"},
      {"dir/b.txt::$DATA", "$DATA"},
      {"CON", "CON"},
      {"nul.txt", "nul.txt"},
      {"sub/Aux.h", "Aux.h"},
      {"com1", "com1"},
      {"LPT9.log", "LPT9.log"},
      {"COM\xC2\xB9.txt", "COM\xC2\xB9"},
      {"CONIN$", "CONIN$"},
      {"prn .txt", "prn .txt"},
      {"a.", "a."},
      {"carpeta./x.txt", "carpeta."},
      {"b ", "b "},
      {"...", "..."},
      {"a<b.txt", "a<b"},
      {"c|d.txt", "c|d"},
      {"e?f.txt", "e?f"},
      {"g*h.txt", "g*h"},
      {"i\"j.txt", "i\"j"},
      {"k\x01l.txt", "k\x01l"},
  };
  return nombres;
}

// The cases are taken by value because the marks in their members are replaced with each case's
// own folder. The checks are nonfatal, so a failing case does not stop the later ones; an
// exception other than ErrorZip does leave the loop.
void ComprobarHostiles(PruebaKova& prueba, std::vector<CasoHostil> casos,
                       const std::function<void(const std::string& base)>& preparar) {
  int i = 0;
  for (CasoHostil& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    const std::string base = prueba.Ruta("caso" + std::to_string(i++));
    const std::string fuera = base + "/fuera";
    prueba.Escribir(base + "/fuera/secreto", "intacto");
    prueba.Escribir(base + "/dest/viejo.txt", "viejo");
    prueba.Escribir(base + "/dest/sub/otro.txt", "otro");
    // Runs before the snapshot, so what it adds counts as the state that extraction must leave
    // alone.
    if (preparar) preparar(base);
    for (MiembroZip& m : caso.miembros) {
      m.nombre = Sustituir(m.nombre, fuera);
      m.contenido = Sustituir(m.contenido, fuera);
    }
    const std::string zip = base + "/hostil.zip";
    CrearZip(zip, caso.miembros, caso.opciones);
    if (caso.danar) caso.danar(zip);
    // Taken after the damage and with the archive itself inside `base`: the edit made by danar is
    // part of the expected state, and only what ExtraerZip changes can make the two snapshots
    // differ.
    const Arbol antes = Instantanea(base);

    try {
      zip::ExtraerZip(zip, base + "/dest");
      ADD_FAILURE() << "extracted without error";
    } catch (const zip::ErrorZip& e) {
      const std::string texto = e.what();
      EXPECT_NE(texto.find(zip), std::string::npos) << texto;
      // An empty miembroEnMensaje is found in any text, so such a case checks only that the
      // archive is named.
      EXPECT_NE(texto.find(Sustituir(caso.miembroEnMensaje, fuera)), std::string::npos) << texto;
    }
    EXPECT_EQ(Instantanea(base), antes);
    EXPECT_TRUE(Temporales(base).empty());
  }
}

}  // namespace kova::prueba
