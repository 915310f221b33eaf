/* Identifiers of the resources embedded in the Windows installer
   (kvainstaller.rc.in): the window icon and the PNG pictures. */
#ifndef KOVA_RECURSOS_H
#define KOVA_RECURSOS_H

#define KOVA_ICONO 1
#define KOVA_LOGO 101
#define KOVA_FLECHA 102
#define KOVA_GLIFO_CANCELAR 103
#define KOVA_GLIFO_CERRAR 104
#define KOVA_GLIFO_REINTENTAR 105

#endif
