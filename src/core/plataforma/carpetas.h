// Folders that the platform keeps for each user.
#pragma once

#include <string>

namespace kova::plataforma {

// The folder in which applications keep their per-user configuration, with
// a separator at its end so that a name can be appended directly; "" when
// the platform cannot tell.
//
// On Windows (and so under Wine) this is the user's local application data
// folder, for example C:\Users\maria\AppData\Local\. Elsewhere there is no
// such folder for Windows programs, and the value comes from the
// environment variable "LOCALAPPDATA": "" when it is unset or empty,
// otherwise its value with a "\" appended unless it already ends in "/" or
// "\".
std::string CarpetaConfiguracionUsuario();

// The folder in which the installer leaves what should outlive a run (the
// saved log), with a separator at its end; "" when the platform cannot
// tell. On Windows (and so under Wine) the folder "KOVA Installer" in the
// user's local application data folder. Elsewhere the folder
// "kova-installer" in the user's state folder: "XDG_STATE_HOME" when it
// holds an absolute path, otherwise ".local/state" in the home folder.
std::string CarpetaEstadoInstalador();

// The user's Documents folder as the system knows it (it may be redirected,
// into OneDrive for example), with a separator at its end; "" where there
// is none: on Windows (and so under Wine) the Documents known folder,
// elsewhere always "".
std::string CarpetaDocumentos();

}  // namespace kova::plataforma
