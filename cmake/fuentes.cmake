# The sources of each library of the core, named one by one, for the main
# build and the fuzz build. Set before including: KOVA_RAIZ, the
# repository's root, and KOVA_PLATAFORMA, "posix" or "win32". An operating
# system seam is a pair x_posix.cpp / x_win32.cpp in src/core/plataforma.

set(kova_core ${KOVA_RAIZ}/src/core)

# Text rules every layer shares; no system call.
set(KOVA_TEXTO_SOURCES ${kova_core}/texto.cpp)

# The operating system seams: each x.h with its pair, and x.cpp where the
# seam has a part of its own (a simulated answer, a shared rule); and the
# diagnostic lines, which every layer above writes.
set(KOVA_PLATAFORMA_SOURCES
  ${kova_core}/depuracion.cpp
  ${kova_core}/plataforma/archivos.cpp
  ${kova_core}/plataforma/entorno.cpp
  ${kova_core}/plataforma/proceso.cpp
  ${kova_core}/plataforma/raiz.cpp
  ${kova_core}/plataforma/registro.cpp
  ${kova_core}/plataforma/resumen.cpp
  ${kova_core}/plataforma/usuario.cpp)
foreach(seam archivos carpetas cerrojo consola entorno proceso programa raiz registro resumen serie sistema usuario)
  list(APPEND KOVA_PLATAFORMA_SOURCES ${kova_core}/plataforma/${seam}_${KOVA_PLATAFORMA}.cpp)
endforeach()
if(KOVA_PLATAFORMA STREQUAL "win32")
  # Wide-character helpers every Windows file of the seams uses.
  list(APPEND KOVA_PLATAFORMA_SOURCES ${kova_core}/plataforma/comun_win32.cpp)
endif()

# The ZIP extractor: the member walk, name rules and swap plan of every
# platform, then this platform's reading and staging.
set(KOVA_ZIP_SOURCES
  ${kova_core}/zip/directorio.cpp
  ${kova_core}/zip/inflador_${KOVA_PLATAFORMA}.cpp
  ${kova_core}/zip/nombres.cpp
  ${kova_core}/zip/plan.cpp
  ${kova_core}/zip/recorrido.cpp
  ${kova_core}/zip/restos.cpp
  ${kova_core}/zip/tramo.cpp
  ${kova_core}/zip/lectura_${KOVA_PLATAFORMA}.cpp
  ${kova_core}/zip/staging_${KOVA_PLATAFORMA}.cpp)
if(KOVA_PLATAFORMA STREQUAL "posix")
  # Large archives are inflated on a second thread; the Windows extractor
  # unpacks the small library and tool archives on one.
  list(APPEND KOVA_ZIP_SOURCES ${kova_core}/zip/ayudante_posix.cpp)
endif()

# The installer's rules: the sequence, its modules and the windows' life.
set(KOVA_CORE_SOURCES
  ${kova_core}/arduinoide.cpp
  ${kova_core}/arduinoide_moderno.cpp
  ${kova_core}/arduinoide_preferencias.cpp
  ${kova_core}/arduinoide_version.cpp
  ${kova_core}/arranque.cpp
  ${kova_core}/bitacora.cpp
  ${kova_core}/componentes_arduino.cpp
  ${kova_core}/componentes_drivers.cpp
  ${kova_core}/componentes_sandbox.cpp
  ${kova_core}/componentes_sketchbook.cpp
  ${kova_core}/configuracion.cpp
  ${kova_core}/constancia.cpp
  ${kova_core}/dialogo_arduide.cpp
  ${kova_core}/ini.cpp
  ${kova_core}/instalacion.cpp
  ${kova_core}/interfaz.cpp
  ${kova_core}/interfaz_ventana.cpp
  ${kova_core}/modulos.cpp
  ${kova_core}/ejecutor.cpp
  ${kova_core}/sisop_deteccion.cpp
  ${kova_core}/sisop_puertos.cpp
  ${kova_core}/sisop_verificaciones.cpp
  ${kova_core}/ventana.cpp)
unset(kova_core)
