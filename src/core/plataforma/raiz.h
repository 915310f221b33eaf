// Where the installer meets the machine's own folders.
//
// The installer names fixed places of the machine by absolute paths:
// programs ("/usr/bin/id", "/bin/uname"), system folders
// ("/usr/share/applications/") and the users' home folders
// ("/home/maria/.arduino15"). Every file and process function of this layer
// takes such paths as the installer names them and reaches them through
// RutaEnRaiz, so the whole machine the installer sees can be moved under
// one folder. Texts shown to the user and diagnostic lines keep the names
// as the installer wrote them.
//
// Normally the root is the machine's own and every path stays as it is.
// Tests set a folder of their own as the root, which then stands in for
// the whole machine: nothing outside it is read, written or started.
// Programs started this way see the real machine; only the paths that the
// installer itself opens or starts are moved.
//
// A platform layer honours the root in each of its functions that takes a
// path: files, folders, archives, the program and working folder of a
// process. Callers never apply it themselves.
#pragma once

#include <string>

namespace kova::plataforma {

// The folder that stands in for the machine's root (simulacion.h), "" for
// the machine's own root.
const std::string& RaizActual();

// Where `camino`, named as the installer names it, lies. With the machine's
// own root: `camino` itself. Under another root: a relative path stays
// relative to the working folder, an absolute path that already lies inside
// the root stays as it is (so paths that programs print back can be used
// again), and any other absolute path is taken as relative to the root.
// On POSIX a path is absolute when it starts with "/"; a Windows layer
// takes "C:\x" as <root>\C\x.
std::string RutaEnRaiz(const std::string& camino);

}  // namespace kova::plataforma
