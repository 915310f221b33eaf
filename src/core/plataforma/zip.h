// ZIP extraction into a target folder.
//
// The archive is read through its central directory and extracted into a
// staging folder beside the target (same file system). Only when every
// member has been extracted and verified are the staged entries moved into
// the target: files of the same name are replaced, folders are merged, and
// files the archive does not hold stay in place. A damaged, truncated,
// encrypted or unsafe archive therefore leaves the target exactly as it
// was, and no staging folder is left behind.
//
// Unsafe means: a member path that is absolute or has a ".." component, or
// one that would be written through a symbolic link (made by the archive or
// already in the target). Such archives are refused like damaged ones.
//
// Also refused, before anything moves: a place where the target and the
// archive disagree on folder versus file (nothing the user has is removed
// to make room), and a member name that would not fit in PATH_MAX. A
// symbolic-link member may point anywhere: it is kept as a link and never
// written through. The target itself, when it is a link to a folder, is
// followed.
//
// Folder members create folders, symbolic-link members symbolic links;
// modification times are restored, and Unix permission bits (without
// set-ID and sticky bits) for members recorded on a Unix-like system;
// other members get the default mode under the umask. Memory stays flat
// whatever the size.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

namespace kova::plataforma {

// Raised for every extraction failure; the message names the archive and,
// where there is one, the member.
class ErrorZip : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Extracts `archivo` into `destino`, creating `destino` and its parents
// when missing (the parents even when the archive is then refused, as
// staging lives beside the target). `antesDeMover` runs once the whole
// archive sits verified in staging, right before its entries are moved
// into `destino`; callers use it to remove an earlier installed copy only
// when its replacement is ready. An exception from it passes on unchanged,
// with the target untouched. Throws ErrorZip.
void ExtraerZip(const std::string& archivo, const std::string& destino,
                const std::function<void()>& antesDeMover = {});

}  // namespace kova::plataforma
