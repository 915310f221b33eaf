// Needs only kernel32; ntdll is looked up at run time.
#include <windows.h>

#include "sistema.h"

namespace kova::plataforma {

namespace {

// GetVersionEx answers what the program's manifest declares; the kernel's
// own RtlGetVersion gives the real version.
std::string VersionWindows() {
  using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  if (ntdll == nullptr) return "";
  auto rtlGetVersion =
      reinterpret_cast<RtlGetVersionFn>(reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")));
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
  if (rtlGetVersion == nullptr || rtlGetVersion(&version) != 0) return "";
  return std::to_string(version.dwMajorVersion) + "." + std::to_string(version.dwMinorVersion) +
         "." + std::to_string(version.dwBuildNumber);
}

// Wine's ntdll names its own version; Windows has no such export.
std::string VersionWine() {
  using WineGetVersionFn = const char*(CDECL*)();
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  if (ntdll == nullptr) return "";
  auto wineGetVersion = reinterpret_cast<WineGetVersionFn>(
      reinterpret_cast<void*>(GetProcAddress(ntdll, "wine_get_version")));
  return wineGetVersion != nullptr ? wineGetVersion() : "";
}

std::string Procesador() {
  SYSTEM_INFO info{};
  GetNativeSystemInfo(&info);
  switch (info.wProcessorArchitecture) {
    case PROCESSOR_ARCHITECTURE_AMD64: return "x64";
    case PROCESSOR_ARCHITECTURE_INTEL: return "x86";
    case PROCESSOR_ARCHITECTURE_ARM64: return "ARM64";
    default: return "";
  }
}

}  // namespace

std::string DescripcionSistema() {
  std::string descripcion = "Windows";
  const std::string version = VersionWindows();
  if (!version.empty()) descripcion += " " + version;
  const std::string procesador = Procesador();
  if (!procesador.empty()) descripcion += " " + procesador;
  const std::string wine = VersionWine();
  if (!wine.empty()) descripcion += " (Wine " + wine + ")";
  return descripcion;
}

}  // namespace kova::plataforma
