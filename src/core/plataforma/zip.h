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
// Folder members create folders, symbolic-link members symbolic links;
// modification times are restored, and Unix permission bits for members
// recorded on a Unix-like system. Memory stays flat whatever the size.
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
// when missing. `antesDeMover` runs once the whole archive sits verified in
// staging, right before its entries are moved into `destino`; callers use
// it to remove an earlier installed copy only when its replacement is ready.
void ExtraerZip(const std::string& archivo, const std::string& destino,
                const std::function<void()>& antesDeMover = {});

}  // namespace kova::plataforma
