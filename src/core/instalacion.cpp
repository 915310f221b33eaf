#include "instalacion.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "arduinoide.h"
#include "bitacora.h"
#include "constancia.h"
#include "componentes.h"
#include "configuracion.h"
#include "interfaz.h"
#include "depuracion.h"
#include "plataforma/archivos.h"
#include "plataforma/carpetas.h"
#include "plataforma/cerrojo.h"
#include "plataforma/usuario.h"
#include "ejecutor.h"
#include "sisop.h"

namespace kova::instalacion {

namespace {

// The lines of the current run's log, kept to be saved when it ends.
std::vector<std::string> logDeLaCorrida;

}  // namespace

void Reiniciar() { logDeLaCorrida.clear(); }

namespace {

void Linea(const std::string& texto) {
  logDeLaCorrida.push_back(texto);
  ui().AgregarLinea(texto);
}

// A line that the user must see before the installer goes on: it is
// painted at once.
void Paso(const std::string& texto) {
  Linea(texto);
  ui().Repintar();
}

}  // namespace

namespace {

// Started as root by a script or with su, the installer still works in
// root's own home, never in the one USER or HOME may name: the log says
// so, as whoever wanted the kit in a student's account will look for it
// there.
void AvisarSiEsRoot() {
  const plataforma::Usuario usuario = plataforma::UsuarioDelProceso();
  if (usuario.id != "0") return;
  Linea("-- Ejecutando como root: se instala solo en la cuenta de root (" + usuario.casa +
        "). Para otro usuario, ejecute el instalador como ese usuario.");
}

}  // namespace

Resultado EtapaSistema() {
  Linea("Detectando sistema operativo ...");
  sisop::DetectarSisOp();
  Linea("-- OK sistema operativo " + sisop::NombreSisOp() + " de " + sisop::NombreArch() + " bits.");
  if (sisop::sisOpActual == sisop::soUnknown || sisop::archActual == sisop::arch00) {
    return Resultado::Fallar;
  }
  AvisarSiEsRoot();

  Paso("Verificando si Arduino se está ejecutando ...");
  if (sisop::ArduinoEnEjecucion()) {
    ui().MessageDlg("En ejecución",
                    "Se detectó que Arduino IDE está en ejecución !\r"
                    "Debe cerrarlo para realizar esta instalación.\r",
                    TipoMensaje::Advertencia, {Boton::Ok}, Boton::Ok);
    return Resultado::Postergar;
  }
  return Resultado::Continuar;
}

namespace {

const char* const kVersionMinima = "1.6.12";

// The IDE is about to be started so that it writes its preferences; its
// window must be closed for the run to go on.
void AvisarArranqueDelIde() {
  Linea("-- Intentando arrancar Arduino IDE en background ...");
  Paso("-- Debe cerrar la ventana de Arduino que aparecerá ...");
}

// Makes sure the IDE has written its preferences, starting it once if the
// file does not show up. A run that may open no window starts nothing and
// waits for nothing: the preferences stage writes them for the IDE.
void EsperarPreferencias() {
  if (ui().SinVentanas()) return;
  CursorOcupadoMientras ocupado;
  ui().Repintar();
  ui().Esperar(500);
  arduinoide::BuscarArduino();
  for (int intento = 0; intento < 11 && arduinoide::ide.preferencesFile.empty(); ++intento) {
    ui().Esperar(1000);
    arduinoide::BuscarPreferencias("");
  }
  if (arduinoide::ide.preferencesFile.empty()) {
    AvisarArranqueDelIde();
    // Quoted, so that an IDE folder whose path holds blanks still starts.
    sisop::EjecutarComando(sisop::CitarArgumento(arduinoide::ComandoDelIde()), true);
    ui().Esperar(1000);
    arduinoide::BuscarPreferencias("");
  }
  ui().Esperar(500);
}

// Installs the IDE package shipped with the installer and finds it again.
void ActualizarArduino(const Configuracion& ajustes) {
  CursorOcupadoMientras ocupado;
  Paso("-- Instalando Arduino " + ajustes.lastArduino + " ...");
  componentes::InstalarArduino(ajustes);
  ui().Esperar(4000);
  arduinoide::BuscarArduino();
  ui().Esperar(1000);
  arduinoide::GenerarPreferencias();
  ui().Esperar(3000);
  Paso("-- Instalación de Arduino finalizada.");
}

void AplicarPoliticaDeVersion(const Configuracion& ajustes) {
  using arduinoide::VersionANumero;
  const std::string& version = arduinoide::ide.arduinoVersion;
  if (VersionANumero(version) > VersionANumero(kVersionMinima)) {
    if (ajustes.ArduinoForzado()) {
      Linea("-- Se forzará la instalación de Arduino IDE (set en archivo .ini)");
      ActualizarArduino(ajustes);
    } else if (VersionANumero(version) < VersionANumero(ajustes.lastArduino)) {
      Linea("-- En la WEB existe una versión mas nueva de Arduino IDE " + ajustes.lastArduino);
    }
    return;
  }
  // Unattended, the settings file decides: declined unless it forces the IDE.
  Boton respuesta = ui().MessageDlg(
      "Actualizar",
      "Ya está instalado Arduino IDE versión " + version + ".\r" +
          "¿ Desea actualizar Arduino IDE a la versión " + ajustes.lastArduino + " ?",
      TipoMensaje::Confirmacion, {Boton::Ok, Boton::Cancel},
      ajustes.ArduinoForzado() ? Boton::Ok : Boton::Cancel);
  if (respuesta == Boton::Ok) {
    ActualizarArduino(ajustes);
  } else {
    ui().MessageDlg("",
                    "Es muy probable que Ardublock no funcione correctamente\rcon la versión " +
                        version + " de Arduino !",
                    TipoMensaje::Informacion, {Boton::Ok}, Boton::Ok);
  }
}

// Nobody is there to type a password: the log names the command that an
// administrator must run instead.
void GrupoDialoutSinPedirPassword() {
  const std::string orden = sisop::OrdenPendienteGrupoDialout();
  if (orden.empty()) return;
  Linea("-- El usuario debe pertenecer al grupo dialout. Un administrador debe ejecutar: " + orden);
}

// A Snap IDE also needs its "raw-usb" interface connected; unattended, the
// log names the command for the administrator, as for the group.
void PermisoUsbDelSnap() {
  const std::string& snap = arduinoide::ide.nombrePaquete;
  if (!ui().Desatendida()) {
    sisop::ConectarRawUsb(snap);
    return;
  }
  const std::string orden = sisop::OrdenPendienteRawUsb(snap);
  if (orden.empty()) return;
  Linea("-- Arduino IDE (Snap) necesita acceso a los puertos USB. Un administrador debe ejecutar: " + orden);
}

void LineaEncontrado() { Linea("-- OK Arduino IDE " + arduinoide::ide.arduinoVersion + " instalado"); }

}  // namespace

Resultado EtapaArduino(const Configuracion& ajustes) {
  Paso("Buscando instalación de Arduino IDE ...");
  arduinoide::BuscarArduino();
  bool eligioEjecutable = false;

  if (arduinoide::ide.arduinoEncontrado) {
    LineaEncontrado();
    // IDE 2 is never "upgraded" to an older classic IDE.
    if (!arduinoide::ide.moderno) AplicarPoliticaDeVersion(ajustes);
  } else {
    Linea("-- Arduino IDE NO fue encontrado.");
    if (ui().MostrarFormArduIde() != ResultadoModal::Retry) return Resultado::Postergar;
    ui().Repintar();
    ui().Esperar(1000);
    const std::string camino = ui().CaminoEjecutable();
    if (!camino.empty()) {
      arduinoide::VerificarArduino(camino);
      eligioEjecutable = true;
    } else {
      arduinoide::BuscarArduino();
    }
    if (!arduinoide::ide.arduinoEncontrado) {
      Linea("-- Arduino IDE NO fue encontrado.");
      return Resultado::Fallar;
    }
    LineaEncontrado();
  }
  ui().Repintar();

  if (sisop::sisOpActual == sisop::soLinux) {
    Paso("-- Verificando que el usuario pertenezca al grupo dialout ...");
    if (ui().Desatendida()) {
      GrupoDialoutSinPedirPassword();
    } else {
      sisop::VerificarGrupoDialout();
    }
    if (arduinoide::ide.empaquetado == arduinoide::Empaquetado::Snap) PermisoUsbDelSnap();
  }
  // IDE 2 writes no preferences.txt: it is never started to make one.
  if (!eligioEjecutable && !arduinoide::ide.moderno) EsperarPreferencias();

  if (!arduinoide::ide.arduinoEncontrado) {
    Paso("-- Arduino IDE NO instalado !");
    return Resultado::Fallar;
  }
  if (arduinoide::ide.arduinoDir.empty()) {
    Paso("-- Ejecutable Arduino IDE NO encontrado !");
    return Resultado::Fallar;
  }
  return Resultado::Continuar;
}

namespace {

void LineaPreferencias() { Paso("-- OK preferencias ubicado en " + arduinoide::ide.preferencesFile); }

// A run that may open no window writes the preferences the IDE would write
// at its first start, naming the sketchbook it would choose.
bool PreferenciasEscritasParaElIde() {
  if (!arduinoide::EscribirPreferenciasIniciales()) {
    Linea("-- Preferencias NO encontrado.");
    return false;
  }
  Linea("-- Preferencias de Arduino IDE creadas con el sketchbook de siempre.");
  LineaPreferencias();
  return true;
}

// Finds "preferences.txt": the usual places, then after a run of the IDE,
// then wherever the user points. False when it stays unknown.
bool UbicarPreferencias() {
  Paso("Buscando archivo de preferencias de Arduino IDE ...");
  arduinoide::BuscarPreferencias("");
  if (!arduinoide::ide.preferencesFile.empty()) {
    LineaPreferencias();
    return true;
  }
  if (ui().SinVentanas()) return PreferenciasEscritasParaElIde();
  AvisarArranqueDelIde();
  ui().Esperar(300);
  arduinoide::GenerarPreferencias();
  ui().Esperar(1000);
  arduinoide::BuscarPreferencias("");
  if (!arduinoide::ide.preferencesFile.empty()) {
    LineaPreferencias();
    return true;
  }
  Paso("-- Preferencias NO encontrado.");
  ui().Esperar(300);
  Paso("-- Debe indicar la ubicación del archivo \"preferences.txt\" :");
  ui().Esperar(300);
  std::optional<std::string> elegido = ui().AbrirArchivo("Text files|*.txt");
  if (!elegido) {
    Linea("-- No se indicó el archivo.");
    return false;
  }
  Linea("-- Buscar en " + *elegido);
  arduinoide::BuscarPreferencias(*elegido);
  if (arduinoide::ide.preferencesFile.empty()) {
    Linea("-- Preferencias NO encontrado.");
    return false;
  }
  LineaPreferencias();
  return true;
}

// Ardublock is a Java tool of the classic IDE: IDE 2 never shows it. The
// package's classic IDE can go beside IDE 2, which is left as it is, and
// share its sketchbook. Unattended, the settings file decides.
void OfrecerIdeClasico(const Configuracion& ajustes) {
  const std::string& version = arduinoide::ide.arduinoVersion;
  const Boton respuesta = ui().MessageDlg(
      "Ardublock",
      "Ardublock funciona solo con el Arduino IDE clásico (1.8): Arduino IDE " + version +
          " no lo muestra.\r¿ Desea instalar también Arduino IDE " + ajustes.lastArduino +
          " ? Su Arduino IDE " + version + " queda como está y los dos usan el mismo sketchbook.",
      TipoMensaje::Confirmacion, {Boton::Ok, Boton::Cancel},
      ajustes.ArduinoForzado() ? Boton::Ok : Boton::Cancel);
  if (respuesta != Boton::Ok) {
    Linea("-- Ardublock necesita Arduino IDE " + ajustes.lastArduino + ": no se instaló.");
    return;
  }
  CursorOcupadoMientras ocupado;
  Paso("-- Instalando Arduino " + ajustes.lastArduino + " ...");
  componentes::InstalarArduino(ajustes);
  componentes::CompartirSketchbookConElIdeClasico(arduinoide::ide.sketchbookDir);
  Paso("-- Instalación de Arduino finalizada.");
}

// With IDE 2 in use beside the classic IDE, the library also goes into
// IDE 2's sketchbook when that is another folder, so that both IDEs see it.
void LibreriaTambienParaElIde2(const Configuracion& ajustes) {
  const std::string otro = arduinoide::SketchbookDeUnIdeModernoAdemas();
  if (otro.empty()) return;
  if (!plataforma::EsDelUsuario(otro)) return;
  Paso("Instalando librería Corvane para Arduino IDE 2 en " + otro + " ...");
  componentes::CrearCarpetasSketchbook(otro);
  const bool instalada = componentes::InstalarLibreria(ajustes, otro) && componentes::LibreriaEnSketchbook(otro);
  Linea(instalada ? "-- OK librería de Corvane en el sketchbook de Arduino IDE 2."
                  : "-- Librería de Corvane NO instalada para Arduino IDE 2.");
}

void InstalarDrivers() {
  Paso("-- Se consulta al usuario si desea instalar drivers ...");
  Boton respuesta = ui().MessageDlg(
      "Actualizar",
      "¿ Desea instalar los drivers de dispositivos USB ?\r"
      "A continuación se lanzarán los instaladores de los siguientes tres dispositivos "
      "seriales por USB: CP2102, PL2303, CH340.\r",
      // Unattended, they are installed: the kit's boards need them.
      TipoMensaje::Confirmacion, {Boton::No, Boton::Ok, Boton::Cancel}, Boton::Ok);
  if (respuesta != Boton::Ok) return;
  Paso("Instalando drivers USB ...");
  for (const char* driver : {"CP2102", "PL2303", "CH340"}) {
    Paso(std::string("-- Instalando driver ") + driver + " ...");
    componentes::InstalarDriver(driver);
  }
}

}  // namespace

Resultado EtapaSketchbook(const Configuracion& ajustes) {
  const bool moderno = arduinoide::ide.moderno;
  if (!moderno && !UbicarPreferencias()) return Resultado::Fallar;

  Paso("Buscando ubicación sketchbook de Arduino IDE ...");
  if (moderno) {
    arduinoide::BuscarSketchbookModerno();
  } else {
    arduinoide::BuscarSketchbook();
  }
  if (arduinoide::ide.sketchbookDir.empty()) {
    Linea("-- Sketchbook NO encontrado.");
    return Resultado::Fallar;
  }
  Linea("-- OK sketchbook ubicado en " + arduinoide::ide.sketchbookDir);
  // The preferences may name a folder of another user's; it is theirs to
  // change, and a root process could do so unchecked.
  if (!plataforma::EsDelUsuario(arduinoide::ide.sketchbookDir)) {
    Linea("-- El sketchbook pertenece a otro usuario: no se modificará.");
    return Resultado::Fallar;
  }

  const std::string sketchbook = arduinoide::ide.sketchbookDir;
  Paso("Instalando librería Corvane ...");
  componentes::CrearCarpetasSketchbook(sketchbook);
  // A library that was not newly installed fails the step even when files
  // of an earlier installation are still in place.
  bool libreria = componentes::InstalarLibreria(ajustes, sketchbook);
  if (!libreria || !componentes::LibreriaEnSketchbook(sketchbook)) {
    Linea("-- Librería de Corvane NO instalada.");
    return Resultado::Fallar;
  }
  Linea("-- OK librería de Corvane en sketchbook.");

  Paso("Instalando herramienta Ardublock ...");
  bool herramienta = componentes::InstalarHerramienta(ajustes, sketchbook);
  if (!herramienta || !componentes::HerramientaEnSketchbook(sketchbook)) {
    Linea("-- Herramienta Ardublock NO instalada.");
    return Resultado::Fallar;
  }
  Linea("-- OK herramienta Ardublock en sketchbook.");

  componentes::CrearSandbox(sketchbook);
  if (moderno) {
    OfrecerIdeClasico(ajustes);
  } else {
    LibreriaTambienParaElIde2(ajustes);
  }

  if (sisop::sisOpActual == sisop::soWindows) InstalarDrivers();
  if (sisop::sisOpActual == sisop::soWine) {
    Paso("Realizando links a puertos seriales en Wine ...");
    componentes::EnlazarPuertosWine();
  }
  VerificarPuertoSerie();
  Linea("Instalación terminada OK.");
  return Resultado::Continuar;
}

namespace {

void LineaSinPlaca() {
  Linea("-- No hay ninguna placa conectada: al conectarla aparecerá en el menú Herramientas > Puerto de "
        "Arduino IDE.");
}

// "CP2102", "CP2102 y CH340", "CP2102, CH340 y PL2303".
std::string Enumerar(const std::vector<std::string>& nombres) {
  std::string texto;
  for (std::size_t i = 0; i < nombres.size(); ++i) {
    if (i > 0) texto += i + 1 == nombres.size() ? " y " : ", ";
    texto += nombres[i];
  }
  return texto;
}

// brltty keeps its rules for real braille displays: only the entries of
// the kit's chips are commented out, in a copy that udev reads in place
// of the packaged file. The copy is kept in the state folder either way,
// so that the command in the log can be run later.
void QuitarReclamoDeBrltty(const sisop::ReglasQueReclaman& reglas, const std::string& brltty) {
  const std::string chips = Enumerar(reglas.chips);
  Linea("-- " + brltty + " toma los adaptadores " + chips +
        " por líneas braille: con ellos la placa no tendrá puerto serie.");
  if (!bitacora::GuardarEnEstado(reglas.nombre, reglas.sustituto)) {
    Linea("-- Para que brltty no tome la placa, un administrador debe copiar " + reglas.archivo +
          " en /etc/udev/rules.d/ y comentar en la copia las entradas de " + chips + ".");
    return;
  }
  const std::string copia = plataforma::CarpetaEstadoInstalador() + reglas.nombre;
  // Unattended nobody could type the password: the log names the command.
  const Boton respuesta = ui().Desatendida() ? Boton::Cancel : ui().MessageDlg(
      "Puerto serie",
      "brltty, el programa de las líneas braille, toma los adaptadores USB-serie de la placa (" + chips +
          ") como si fueran líneas braille, y Arduino IDE no puede usarlos.\r"
          "Se puede hacer que brltty deje de tomar solo esos adaptadores: las líneas braille siguen "
          "funcionando.\rA continuación se pedirá el password.\r¿ Desea hacerlo ahora ?",
      TipoMensaje::Confirmacion, {Boton::Ok, Boton::Cancel}, Boton::Cancel);
  if (respuesta == Boton::Ok && sisop::SustituirReglas(copia, reglas)) {
    Linea("-- OK brltty ya no toma los adaptadores de la placa. Desconecte y vuelva a conectar la placa.");
    return;
  }
  Linea("-- Para que brltty no tome la placa, un administrador debe ejecutar: " +
        sisop::OrdenSustituirReglas(copia, reglas.nombre));
}

void PuertoSerieEnLinux() {
  const std::vector<sisop::ReglasQueReclaman> reclamos = sisop::ReglasDeBrlttyQueReclaman();
  if (!reclamos.empty()) {
    const std::string version = sisop::VersionDeBrltty();
    const std::string brltty = version.empty() ? "brltty" : "brltty " + version;
    for (const auto& reglas : reclamos) QuitarReclamoDeBrltty(reglas, brltty);
  }
  const sisop::DialoutDelUsuario dialout = sisop::GrupoDialoutDelUsuario();
  if (dialout.cuenta && !dialout.sesion) {
    Linea("-- El grupo dialout vale desde el próximo inicio de sesión: cierre la sesión y vuelva a entrar "
          "para usar la placa.");
  }
  const sisop::PlacasConectadas placas = sisop::BuscarPlacas();
  for (const auto& puerto : placas.puertos) {
    if (puerto.usable) {
      Linea("-- OK placa conectada en " + puerto.nombre);
    } else {
      Linea("-- Placa conectada en " + puerto.nombre + ", pero este usuario todavía no puede usarla: " +
            (dialout.cuenta ? "cierre la sesión y vuelva a entrar." : "debe pertenecer al grupo dialout."));
    }
  }
  for (const std::string& chip : placas.chipsSinPuerto) {
    const bool tomado = std::any_of(reclamos.begin(), reclamos.end(), [&](const auto& reglas) {
      return std::find(reglas.chips.begin(), reglas.chips.end(), chip) != reglas.chips.end();
    });
    Linea("-- Hay un adaptador " + chip + " conectado sin puerto serie" +
          (tomado ? ": brltty lo tomó." : ": desconéctelo y vuelva a conectarlo."));
  }
  if (placas.puertos.empty() && placas.chipsSinPuerto.empty()) LineaSinPlaca();
}

void PuertoSerieEnWindows() {
  const sisop::PlacasConectadas placas = sisop::BuscarPlacas();
  for (const auto& puerto : placas.puertos) Linea("-- OK placa conectada en " + puerto.nombre);
  for (const std::string& chip : placas.chipsSinPuerto) {
    Linea("-- Windows conoce una placa con " + chip +
          " que no tiene driver: instale los drivers USB y vuelva a conectarla.");
  }
  if (placas.puertos.empty() && placas.chipsSinPuerto.empty()) LineaSinPlaca();
}

}  // namespace

// What it finds is advice: a failure to look is a diagnostic line, never
// the run's error.
void VerificarPuertoSerie() {
  Paso("Verificando el puerto serie de la placa ...");
  try {
    if (sisop::sisOpActual == sisop::soLinux) {
      PuertoSerieEnLinux();
    } else if (sisop::sisOpActual == sisop::soWindows || sisop::sisOpActual == sisop::soWine) {
      PuertoSerieEnWindows();
    }
  } catch (const std::exception& e) {
    sisop::Depurar(std::string("Serial port check stopped: ") + e.what());
  }
}

namespace {

Resultado RecorrerEtapas(const Configuracion& ajustes) {
  const std::function<Resultado()> etapas[] = {
      EtapaSistema, [&] { return EtapaArduino(ajustes); }, [&] { return EtapaSketchbook(ajustes); }};
  Resultado resultado = Resultado::Continuar;
  for (const auto& etapa : etapas) {
    resultado = etapa();
    if (resultado != Resultado::Continuar) break;
  }
  if (resultado == Resultado::Postergar) {
    Linea("Deberá hacer esta instalación en otro momento.");
  } else if (resultado == Resultado::Fallar) {
    Linea("ERROR : La instalación ha fallado.");
  }
  return resultado;
}

}  // namespace

namespace {

const char* const kArchivoTurno = "instalacion.lock";

// One run per user at a time: two at once (a double click, a login script
// and the user) would mix two packages in one sketchbook. Without a state
// folder of its own the run goes on unguarded.
std::unique_ptr<plataforma::Cerrojo> TomarTurno(bool& ocupado) {
  ocupado = false;
  const std::string estado = plataforma::CarpetaEstadoInstalador();
  if (const std::string motivo = bitacora::MotivoParaNoUsar(estado); !motivo.empty()) {
    sisop::Depurar("No lock taken: " + motivo);
    return nullptr;
  }
  auto turno = plataforma::Cerrojo::Tomar(estado + kArchivoTurno, ocupado);
  if (!turno && !ocupado) sisop::Depurar("No lock taken in " + estado);
  return turno;
}

}  // namespace

Resultado EjecutarInstalacion(const Configuracion& ajustes) {
  // After an error report "Instalar" can be pressed again: that run must
  // search anew rather than start from what the failed one had found.
  arduinoide::Reiniciar();
  logDeLaCorrida.clear();
  ui().LimpiarLog();
  bool ocupado = false;
  const auto turno = TomarTurno(ocupado);
  if (ocupado) {
    // The other run's log is the one worth keeping: this one is not saved.
    Linea("-- Ya hay otra instalación de KOVA Installer en curso para este usuario.");
    Linea("Deberá hacer esta instalación en otro momento.");
    return Resultado::Postergar;
  }
  Resultado resultado;
  try {
    resultado = RecorrerEtapas(ajustes);
  } catch (const std::exception& e) {
    bitacora::GuardarCorrida(logDeLaCorrida, e.what());
    throw;
  } catch (...) {
    bitacora::GuardarCorrida(logDeLaCorrida, "Error desconocido.");
    throw;
  }
  bitacora::GuardarCorrida(logDeLaCorrida, "");
  if (resultado == Resultado::Continuar) {
    const arduinoide::IdeArduino& ide = arduinoide::ide;
    if (auto constancia = constancia::DeEstePaquete(ajustes, {ide.sketchbookDir, ide.preferencesFile, ide.moderno})) {
      constancia::Guardar(*constancia);
    }
  }
  return resultado;
}

}  // namespace kova::instalacion
