// The IDE found the way a Windows user's machine shows it: through the
// ".ino" association in the registry and the IDE's preferences in the
// user's folders. The test that writes the registry runs only in a Wine
// prefix of the test build's own (scripts/windows/wine.sh), never on a
// real machine; files lie in the test's own folder, as always.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "arduinoide.h"
#include "bitacora.h"
#include "entorno_prueba.h"
#include "instalacion.h"
#include "plataforma/archivos.h"
#include "plataforma/carpetas.h"
#include "plataforma/entorno.h"
#include "plataforma/registro.h"
#include "plataforma/comun_win32.h"
#include "sisop.h"

using namespace kova;
using kova::prueba::PruebaKova;
using plataforma::Ancho;

namespace {

class PrefijoPropio : public PruebaKova {
protected:
  void SetUp() override {
    PruebaKova::SetUp();
    if (plataforma::LeerVariable("KOVA_WINE_PROPIO").empty()) {
      GTEST_SKIP() << "writes the registry and the user's folders: only in the test build's own Wine prefix";
    }
  }

  // Wine's HKEY_CLASSES_ROOT shows HKLM\Software\Classes (Windows also
  // merges the user's own classes; Wine does not).
  static void Clase(const std::string& clave, const std::wstring& valor, DWORD tipo = REG_SZ) {
    HKEY h = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, Ancho("Software\\Classes\\" + clave).c_str(), 0, nullptr,
                              0, KEY_WRITE, nullptr, &h, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(h, nullptr, 0, tipo, reinterpret_cast<const BYTE*>(valor.c_str()),
                   static_cast<DWORD>((valor.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(h);
  }
  static void QuitarClase(const std::string& clave) {
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, Ancho("Software\\Classes\\" + clave).c_str());
  }
};

TEST_F(PrefijoPropio, ElIdeSeEncuentraPorLaAsociacionDeIno) {
  const std::string carpeta = "C:\\Program Files\\Kova Prueba Arduino\\";
  ProgramaEn(carpeta + "arduino.exe", prueba::Guion());
  Escribir(carpeta + "lib\\version.txt", "1.8.19\r\n");
  Clase(".ino", L"KovaPrueba.ino");
  Clase("KovaPrueba.ino\\Shell\\Open\\Command", L"\"" + Ancho(carpeta) + L"arduino.exe\" \"%1\"");
  Clase(".kovaexp", L"%ProgramFiles%\\x", REG_EXPAND_SZ);

  EXPECT_EQ(plataforma::RegistroActual().ValorPorDefecto(".ino"), "KovaPrueba.ino");
  EXPECT_EQ(plataforma::RegistroActual().ValorPorDefecto(".kovaexp"), "%ProgramFiles%\\x");
  EXPECT_EQ(plataforma::RegistroActual().ValorPorDefecto(".kova-no-existe"), "");
  EXPECT_EQ(arduinoide::ComandoAsociado("prueba.ino"), "\"" + carpeta + "arduino.exe\" \"%1\"");
  for (auto so : {sisop::soWine, sisop::soWindows}) {
    sisop::sisOpActual = so;
    arduinoide::BuscarArduino();
    EXPECT_TRUE(arduinoide::ide.arduinoEncontrado);
    EXPECT_EQ(arduinoide::ide.arduinoDir, carpeta);
    EXPECT_EQ(arduinoide::ide.arduinoVersion, "1.8.19");
  }

  QuitarClase(".ino");
  QuitarClase("KovaPrueba.ino");
  QuitarClase(".kovaexp");
  plataforma::BorrarCarpeta(carpeta);
  arduinoide::BuscarArduino();
  EXPECT_FALSE(arduinoide::ide.arduinoEncontrado);
}

// IDE 2's uninstall entry, as its installer writes it for the user or for
// the machine (the 64-bit view, read also by a 32-bit installer), and the
// classic class its association pushed aside: named values of each tree.
TEST_F(PrefijoPropio, LosValoresConNombreDeCadaArbol) {
  const std::wstring entrada =
      L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\459fc68c-eb53-59f8-8957-9913bc627af3";
  auto escribir = [](HKEY raiz, const std::wstring& clave, REGSAM vista, const wchar_t* nombre,
                     const std::wstring& valor) {
    HKEY h = nullptr;
    ASSERT_EQ(RegCreateKeyExW(raiz, clave.c_str(), 0, nullptr, 0, KEY_WRITE | vista, nullptr, &h, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(h, nombre, 0, REG_SZ, reinterpret_cast<const BYTE*>(valor.c_str()),
                   static_cast<DWORD>((valor.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(h);
  };
  escribir(HKEY_CURRENT_USER, entrada, 0, L"InstallLocation", L"C:\\Users\\ana\\AppData\\Local\\Programs\\Arduino IDE");
  escribir(HKEY_LOCAL_MACHINE, entrada, KEY_WOW64_64KEY, L"DisplayVersion", L"2.3.6");
  escribir(HKEY_LOCAL_MACHINE, L"Software\\Classes\\.ino", 0, L"ino_backup", L"Arduino.sketch");
  const std::string clave = plataforma::Utf8(entrada);
  const plataforma::Registro& registro = plataforma::RegistroActual();

  EXPECT_EQ(registro.Valor(plataforma::RaizRegistro::Usuario, clave, "InstallLocation"),
            "C:\\Users\\ana\\AppData\\Local\\Programs\\Arduino IDE");
  EXPECT_EQ(registro.Valor(plataforma::RaizRegistro::Maquina, clave, "DisplayVersion"), "2.3.6");
  EXPECT_EQ(registro.Valor(plataforma::RaizRegistro::Usuario, clave, "DisplayVersion"), "");
  EXPECT_EQ(registro.Valor(plataforma::RaizRegistro::Clases, ".ino", "ino_backup"), "Arduino.sketch");
  EXPECT_EQ(registro.ValorPorDefecto(".ino"), "");

  RegDeleteTreeW(HKEY_CURRENT_USER, entrada.c_str());
  HKEY maquina = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, nullptr, 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY, &maquina) == ERROR_SUCCESS) {
    RegDeleteTreeW(maquina, entrada.c_str());
    RegCloseKey(maquina);
  }
  QuitarClase(".ino");
  EXPECT_EQ(registro.Valor(plataforma::RaizRegistro::Maquina, clave, "DisplayVersion"), "");
}

// A CH340 board as Windows records it once its driver is in: the device
// instance with its service and the COM port the driver gave it, and that
// port among those present now; a CP2102 seen once without a driver.
TEST_F(PrefijoPropio, LaPlacaDelRegistroDeDispositivos) {
  const std::wstring ch340 = L"SYSTEM\\CurrentControlSet\\Enum\\USB\\VID_1A86&PID_7523\\5&2c9a4e1f&0&3";
  const std::wstring cp2102 = L"SYSTEM\\CurrentControlSet\\Enum\\USB\\VID_10C4&PID_EA60\\0001";
  auto escribir = [](const std::wstring& clave, const wchar_t* nombre, const std::wstring& valor) {
    HKEY h = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, clave.c_str(), 0, nullptr, 0, KEY_WRITE | KEY_WOW64_64KEY,
                              nullptr, &h, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(h, nombre, 0, REG_SZ, reinterpret_cast<const BYTE*>(valor.c_str()),
                             static_cast<DWORD>((valor.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
    RegCloseKey(h);
  };
  escribir(ch340, L"Service", L"CH341SER_A64");
  escribir(ch340 + L"\\Device Parameters", L"PortName", L"COM7");
  escribir(cp2102, L"DeviceDesc", L"CP2102 USB to UART Bridge Controller");
  escribir(L"HARDWARE\\DEVICEMAP\\SERIALCOMM", L"\\Device\\KovaPrueba0", L"COM7");

  sisop::sisOpActual = sisop::soWine;
  guion.log.clear();
  instalacion::VerificarPuertoSerie();
  EXPECT_EQ(guion.log, (std::vector<std::string>{
                           "Verificando el puerto serie de la placa ...", "-- OK placa conectada en COM7",
                           "-- Windows conoce una placa con CP2102 que no tiene driver: instale los drivers USB y "
                           "vuelva a conectarla."}));

  HKEY maquina = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, nullptr, 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY, &maquina) == ERROR_SUCCESS) {
    RegDeleteTreeW(maquina, L"SYSTEM\\CurrentControlSet\\Enum\\USB\\VID_1A86&PID_7523");
    RegDeleteTreeW(maquina, L"SYSTEM\\CurrentControlSet\\Enum\\USB\\VID_10C4&PID_EA60");
    RegDeleteKeyValueW(maquina, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", L"\\Device\\KovaPrueba0");
    RegCloseKey(maquina);
  }
  guion.log.clear();
  instalacion::VerificarPuertoSerie();
  EXPECT_EQ(guion.log.back(),
            "-- No hay ninguna placa conectada: al conectarla aparecerá en el menú Herramientas > Puerto de Arduino "
            "IDE.");
}

// The ten places a Windows IDE keeps "preferences.txt" in, each found on
// its own: the two in the per-user folder that the prefix reports, the
// others under the user's name.
TEST_F(PruebaKova, LasOnceCarpetasDePreferencias) {
  const std::string propia = plataforma::CarpetaConfiguracionUsuario();
  ASSERT_FALSE(propia.empty());
  EXPECT_EQ(propia.back(), '\\');
  EXPECT_NE(propia.find("\\AppData\\Local\\"), std::string::npos) << propia;
  EXPECT_NE(GetFileAttributesW(Ancho(propia).c_str()), INVALID_FILE_ATTRIBUTES) << "no such folder in the prefix";

  Variable("USERNAME", "Mu\xC3\xB1oz");
  const std::string usuarios = "C:\\Users\\Mu\xC3\xB1oz";
  const std::string documentos = "C:\\Documents and Settings\\Mu\xC3\xB1oz";
  const std::vector<std::string> carpetas = {
      propia + "Arduino15",
      propia + "Arduino",
      usuarios + "\\AppData\\Local\\Arduino15",
      usuarios + "\\AppData\\Roaming\\Arduino15",
      usuarios + "\\Local Settings\\Application Data\\Arduino15",
      usuarios + "\\Configuraci\xC3\xB3n Local\\Datos de Programa\\Arduino15",
      usuarios + "\\AppData\\Roaming\\Arduino",
      usuarios + "\\Application Data\\Arduino",
      documentos + "\\Application Data\\Arduino",
      documentos + "\\Configuraci\xC3\xB3n Local\\Datos de Programa\\Arduino15",
      plataforma::CarpetaDocumentos() + "ArduinoData"};
  sisop::sisOpActual = sisop::soWine;
  for (const std::string& carpeta : carpetas) Escribir(carpeta + "\\preferences.txt", "");
  for (const std::string& carpeta : carpetas) {
    arduinoide::BuscarPreferencias("");
    EXPECT_EQ(arduinoide::ide.preferencesFile, carpeta + "\\preferences.txt");
    ASSERT_TRUE(plataforma::BorrarCarpeta(carpeta));
  }
  arduinoide::BuscarPreferencias("");
  EXPECT_EQ(arduinoide::ide.preferencesFile, "");

  Escribir(carpetas[3] + "\\preferences.txt", "sketchbook.path=C:\\Users\\Mu\xC3\xB1oz\\Documents\\Arduino\r\n");
  arduinoide::BuscarPreferencias("");
  arduinoide::BuscarSketchbook();
  EXPECT_EQ(arduinoide::ide.sketchbookDir, "C:\\Users\\Mu\xC3\xB1oz\\Documents\\Arduino");
}

// The Documents folder is the system's known folder, also when it was
// moved elsewhere (into OneDrive, say): the Store build's preferences are
// looked for there.
TEST_F(PruebaKova, LosDocumentosSonLaCarpetaConocidaAunqueSeHayaMovido) {
  const std::string documentos = plataforma::CarpetaDocumentos();
  ASSERT_FALSE(documentos.empty());
  EXPECT_EQ(documentos.back(), '\\');
  const wchar_t* clave = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
  const std::wstring movida = L"C:\\OneDrive\\Documentos";
  ASSERT_TRUE(CreateDirectoryW(L"C:\\OneDrive", nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  ASSERT_TRUE(CreateDirectoryW(movida.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  HKEY carpetas = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, clave, 0, KEY_READ | KEY_WRITE, &carpetas), ERROR_SUCCESS);
  std::vector<wchar_t> antes(1024);
  DWORD tam = static_cast<DWORD>(antes.size() * sizeof(wchar_t));
  DWORD tipo = 0;
  const bool habia = RegQueryValueExW(carpetas, L"Personal", nullptr, &tipo, reinterpret_cast<BYTE*>(antes.data()), &tam) == ERROR_SUCCESS;
  RegSetValueExW(carpetas, L"Personal", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(movida.c_str()),
                 static_cast<DWORD>((movida.size() + 1) * sizeof(wchar_t)));
  const std::string visto = plataforma::CarpetaDocumentos();
  if (habia) {
    RegSetValueExW(carpetas, L"Personal", 0, tipo, reinterpret_cast<const BYTE*>(antes.data()), tam);
  } else {
    RegDeleteValueW(carpetas, L"Personal");
  }
  RegCloseKey(carpetas);
  EXPECT_EQ(visto, "C:\\OneDrive\\Documentos\\");
}

// A preferences file that cannot be read: the diagnostic line carries
// Windows' own text for the error.
TEST_F(PruebaKova, UnaPreferenciaIlegibleDaElTextoDeWindows) {
  arduinoide::ide.preferencesFile = Ruta("no-existe.txt");
  const std::string diagnostico = prueba::Diagnostico([] { arduinoide::BuscarSketchbook(); });
  EXPECT_EQ(diagnostico, "File handling error: " + plataforma::TextoError(ERROR_FILE_NOT_FOUND) + "\n");
  EXPECT_EQ(arduinoide::ide.sketchbookDir, "");
}

// Each run's log stays in "KOVA Installer" of the user's local application
// data folder, as the prefix reports it; the previous run's beside it. The
// machine's root of the test holds the files.
TEST_F(PruebaKova, ElLogQuedaEnLaCarpetaLocalDelUsuario) {
  const std::string carpeta = plataforma::CarpetaEstadoInstalador();
  EXPECT_EQ(carpeta, plataforma::CarpetaConfiguracionUsuario() + "KOVA Installer\\");
  EXPECT_NE(carpeta.find("\\AppData\\Local\\KOVA Installer\\"), std::string::npos) << carpeta;
  bitacora::GuardarCorrida({"primera corrida"}, "");
  bitacora::GuardarCorrida({"segunda corrida"}, "");
  const std::string log = plataforma::LeerArchivo(carpeta + "instalacion.log");
  const std::string anterior = plataforma::LeerArchivo(carpeta + "instalacion.1.log");
  EXPECT_NE(log.find("\nsegunda corrida\n"), std::string::npos) << log;
  EXPECT_NE(anterior.find("\nprimera corrida\n"), std::string::npos) << anterior;
  EXPECT_NE(log.find("\nSistema: Windows "), std::string::npos) << log;
}

}  // namespace
