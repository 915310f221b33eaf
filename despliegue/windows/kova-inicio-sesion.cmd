@echo off
rem KOVA Installer en cada inicio de sesion de Windows: como script de inicio
rem de sesion (directiva de grupo) o desde la clave Run de la maquina. Instala
rem el kit la primera vez para cada usuario y despues solo comprueba que
rem sigue en su lugar. Sin ventanas y sin contrasenas; su registro queda en
rem %LOCALAPPDATA%\KOVA Installer\instalacion.log.
rem
rem Va en la carpeta del paquete, junto a kvainstaller.exe, o con
rem KOVA_PAQUETE apuntando a esa carpeta (una carpeta compartida sirve).
setlocal
set "PROGRAMA=%~dp0kvainstaller.exe"
if defined KOVA_PAQUETE set "PROGRAMA=%KOVA_PAQUETE%\kvainstaller.exe"
if not exist "%PROGRAMA%" exit /b 0
rem Un programa con ventanas: start /wait espera su fin y su estado.
start "" /wait "%PROGRAMA%" --desatendido --una-vez
exit /b %ERRORLEVEL%
