# Makes one installer package:
#
#   cmake -DCONFIGURACION=<build>/packaging/paquete.cmake
#         [-DARCHIVOS=<maker's package folder>] [-DAJUSTES=<settings file>]
#         [-DSALIDA=<folder for the result>] -P empaquetar.cmake
#
# CONFIGURACION is written by the build: the installer, the checker, the
# version, the system and architecture the package is for, and defaults for
# the three others. The maker's archives are checked first, and nothing is
# written unless they pass. The result,
#   kova-installer-<version>-<system>-<arch>.<tar.gz|zip>,
# holds one folder of the same name: the installer, kovaInstaller.ini, the
# installer/ files it uses on that system, LEEME.txt and licencias/.
cmake_minimum_required(VERSION 3.22)
include("${CONFIGURACION}")

set(nombre "kova-installer-${VERSION}-${SISTEMA}-${ARQUITECTURA}")
set(resultado "${SALIDA}/${nombre}.${FORMATO}")
set(carpeta "${SALIDA}/${nombre}")
set(parcial "${SALIDA}/.${nombre}.${FORMATO}.parcial")

file(MAKE_DIRECTORY "${SALIDA}")
# An earlier package must not pass for this one if this one fails.
file(REMOVE "${resultado}" "${parcial}")
file(REMOVE_RECURSE "${carpeta}")

# A cross build runs its checker through its emulator (Wine).
execute_process(
  COMMAND ${EMULADOR} "${COMPROBADOR}" "${AJUSTES}" "${ARCHIVOS}" "${DESTINO}" "${SALIDA}/.${nombre}.prueba"
  OUTPUT_VARIABLE archivos
  RESULT_VARIABLE estado)
if(NOT estado EQUAL 0)
  message(FATAL_ERROR "No se hizo el paquete: corrija lo indicado arriba.\n"
                      "  Archivos del fabricante: ${ARCHIVOS}\n"
                      "  Ajustes: ${AJUSTES}")
endif()
# A Windows checker ends its lines in CR LF.
string(REPLACE "\r" "" archivos "${archivos}")
string(STRIP "${archivos}" archivos)
string(REPLACE "\n" ";" archivos "${archivos}")

file(MAKE_DIRECTORY "${carpeta}")
if(STRIP)
  # The symbols stay in the build's own copy, for the developers.
  execute_process(
    COMMAND "${STRIP}" --strip-unneeded -o "${carpeta}/${NOMBRE_EJECUTABLE}" "${EJECUTABLE}"
    COMMAND_ERROR_IS_FATAL ANY)
else()
  file(COPY_FILE "${EJECUTABLE}" "${carpeta}/${NOMBRE_EJECUTABLE}")
endif()
file(COPY_FILE "${AJUSTES}" "${carpeta}/kovaInstaller.ini")
foreach(archivo IN LISTS archivos)
  get_filename_component(dentro "${carpeta}/${archivo}" DIRECTORY)
  file(MAKE_DIRECTORY "${dentro}")
  file(COPY_FILE "${ARCHIVOS}/${archivo}" "${carpeta}/${archivo}")
endforeach()

file(READ "${LEEME}" leeme)
string(REPLACE "@VERSION@" "${VERSION}" leeme "${leeme}")
string(REPLACE "@CARPETA@" "${nombre}" leeme "${leeme}")
file(WRITE "${carpeta}/LEEME.txt" "${leeme}")

# "<name>=<file>": the notices of the libraries linked into the installer.
foreach(licencia IN LISTS LICENCIAS)
  string(REGEX MATCH "^([^=]+)=(.+)$" _ "${licencia}")
  file(MAKE_DIRECTORY "${carpeta}/licencias")
  file(COPY_FILE "${CMAKE_MATCH_2}" "${carpeta}/licencias/${CMAKE_MATCH_1}.txt")
endforeach()

if(FORMATO STREQUAL "zip")
  set(tar cf "${parcial}" --format=zip)
else()
  set(tar czf "${parcial}")
endif()
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E tar ${tar} "${nombre}"
  WORKING_DIRECTORY "${SALIDA}"
  COMMAND_ERROR_IS_FATAL ANY)
file(RENAME "${parcial}" "${resultado}")
file(REMOVE_RECURSE "${carpeta}")

file(SIZE "${resultado}" bytes)
message(STATUS "Paquete hecho: ${resultado} (${bytes} bytes)")
