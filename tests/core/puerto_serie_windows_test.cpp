// The serial-port check on Windows: the kit's adapters as the device
// registry records them (each device instance with its driver's service
// and the COM port that driver gave it) and the ports present now. The
// registry is a fake, so the same cases run in both test programs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entorno_prueba.h"
#include "instalacion.h"
#include "registro_falso.h"
#include "sisop.h"

namespace kova::prueba {
namespace {

const std::string kEnum = "HKLM\\SYSTEM\\CurrentControlSet\\Enum\\USB\\";
const std::string kPresentes = "HKLM\\HARDWARE\\DEVICEMAP\\SERIALCOMM|";

// One device instance of an adapter: its driver's service ("" for none)
// and the port its driver gave it ("" for none).
void Instancia(RegistroFalso& registro, const std::string& ids, const std::string& instancia,
               const std::string& servicio, const std::string& puerto) {
  const std::string clave = kEnum + ids + "\\" + instancia;
  registro.valores[clave + "|DeviceDesc"] = "USB-SERIAL";
  if (!servicio.empty()) registro.valores[clave + "|Service"] = servicio;
  if (!puerto.empty()) registro.valores[clave + "\\Device Parameters|PortName"] = puerto;
}

class PuertoSerieWindows : public PruebaKova {
protected:
  std::vector<std::string> Verificar(sisop::nameSisOp sistema = sisop::soWindows) {
    sisop::sisOpActual = sistema;
    guion.log.clear();
    instalacion::VerificarPuertoSerie();
    return guion.log;
  }

  RegistroFalso registro;
};

const std::string kTitulo = "Verificando el puerto serie de la placa ...";

TEST_F(PuertoSerieWindows, LaPlacaConDriverSeNombraConSuCom) {
  Instancia(registro, "VID_1A86&PID_7523", "5&2c9a4e1f&0&3", "CH341SER_A64", "COM3");
  // A CP2102 seen once, unplugged now: its port is not there.
  Instancia(registro, "VID_10C4&PID_EA60", "0001", "silabser", "COM5");
  registro.valores[kPresentes + "\\Device\\Serial0"] = "COM1";
  registro.valores[kPresentes + "\\Device\\Serial2"] = "COM3";
  for (const sisop::nameSisOp sistema : {sisop::soWindows, sisop::soWine}) {
    EXPECT_EQ(Verificar(sistema), (std::vector<std::string>{kTitulo, "-- OK placa conectada en COM3"}));
  }
  const std::vector<sisop::PuertoDeLaPlaca> puertos = sisop::BuscarPlacas().puertos;
  ASSERT_EQ(puertos.size(), 1u);
  EXPECT_EQ(puertos[0].chip, "CH340");
}

TEST_F(PuertoSerieWindows, UnaPlacaSinDriverLoDice) {
  Instancia(registro, "VID_067B&PID_2303", "6&1b7e3a&0&1", "", "");
  EXPECT_EQ(Verificar(), (std::vector<std::string>{kTitulo, "-- Windows conoce una placa con PL2303 que no "
                                                            "tiene driver: instale los drivers USB y vuelva a "
                                                            "conectarla."}));
}

TEST_F(PuertoSerieWindows, SinPlacasLoDice) {
  // Another maker's adapter is not the kit's board.
  Instancia(registro, "VID_0403&PID_6001", "A50285BI", "FTDIBUS", "COM4");
  registro.valores[kPresentes + "\\Device\\VCP0"] = "COM4";
  EXPECT_EQ(Verificar(), (std::vector<std::string>{kTitulo, "-- No hay ninguna placa conectada: al conectarla "
                                                            "aparecerá en el menú Herramientas > Puerto de "
                                                            "Arduino IDE."}));
}

TEST_F(PuertoSerieWindows, ElRegistroFalsoEnumeraComoElReal) {
  Instancia(registro, "VID_1A86&PID_7523", "b", "s", "COM1");
  Instancia(registro, "VID_1A86&PID_7523", "a", "", "");
  EXPECT_EQ(registro.Subclaves(plataforma::RaizRegistro::Maquina,
                               "SYSTEM\\CurrentControlSet\\Enum\\USB\\VID_1A86&PID_7523"),
            (std::vector<std::string>{"a", "b"}));
}

}  // namespace
}  // namespace kova::prueba
