/*
 * The program's pictures go from embedded bytes to a drawable bitmap in one pass. A chain of
 * imaging objects (stream, decoder, frame, scaler when needed, converter) is built, and only the
 * final copy pulls the pixels through it into a bitmap the Imagen owns. Each step is checked
 * before the next uses its result, so a failure leaves as an exception while the interfaces
 * already obtained are released. Drawing needs only that bitmap, not the chain.
 */
#include "imagenes.h"

#include <wincodec.h>

#include <stdexcept>
#include <string>

namespace kova::win32 {

namespace {

// A COM interface pointer, released when it goes out of scope.
template <typename T>
class Com {
public:
  Com() = default;
  Com(const Com&) = delete;
  Com& operator=(const Com&) = delete;
  ~Com() {
    if (p_ != nullptr) p_->Release();
  }
  T* operator->() const { return p_; }
  T* get() const { return p_; }
  // Call this or Direccion on an empty holder only: the creating call overwrites the pointer, and
  // an interface already held would never be released.
  void** Recibir() { return reinterpret_cast<void**>(&p_); }
  T** Direccion() { return &p_; }

private:
  T* p_ = nullptr;
};

// The code is printed as an unsigned decimal, so E_FAIL (0x80004005) reads 2147500037 instead of a
// negative number.
void Comprobar(HRESULT resultado, int id, const char* paso) {
  if (FAILED(resultado)) {
    throw std::runtime_error("No se puede leer la imagen " + std::to_string(id) + " (" + paso +
                             ", HRESULT " + std::to_string(static_cast<unsigned long>(resultado)) +
                             ")");
  }
}

}  // namespace

Imagen Imagen::DeRecurso(int id) {
  HRSRC recurso = FindResourceW(nullptr, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(10));  // RT_RCDATA
  HGLOBAL cargado = recurso != nullptr ? LoadResource(nullptr, recurso) : nullptr;
  auto* datos = static_cast<BYTE*>(cargado != nullptr ? LockResource(cargado) : nullptr);
  if (datos == nullptr) Comprobar(E_FAIL, id, "resource");
  const DWORD tamano = SizeofResource(nullptr, recurso);

  Com<IWICImagingFactory> fabrica;
  Comprobar(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                             IID_IWICImagingFactory, fabrica.Recibir()),
            id, "imaging factory");
  Com<IWICStream> flujo;
  Comprobar(fabrica->CreateStream(flujo.Direccion()), id, "stream");
  // The stream reads the resource's memory in place. That memory belongs to the loaded module, so
  // there is nothing to free afterwards.
  Comprobar(flujo->InitializeFromMemory(datos, tamano), id, "stream");
  Com<IWICBitmapDecoder> decodificador;
  Comprobar(fabrica->CreateDecoderFromStream(flujo.get(), nullptr, WICDecodeMetadataCacheOnLoad,
                                             decodificador.Direccion()),
            id, "decoder");
  Com<IWICBitmapFrameDecode> cuadro;
  Comprobar(decodificador->GetFrame(0, cuadro.Direccion()), id, "frame");
  UINT ancho = 0, alto = 0;
  Comprobar(cuadro->GetSize(&ancho, &alto), id, "size");

  const UINT anchoFinal = static_cast<UINT>(Escalar(static_cast<int>(ancho)));
  const UINT altoFinal = static_cast<UINT>(Escalar(static_cast<int>(alto)));
  Com<IWICBitmapScaler> escalado;
  // This pointer holds no reference of its own; the frame and the scaler stay alive in their
  // holders until the function returns.
  IWICBitmapSource* fuente = cuadro.get();
  if (anchoFinal != ancho || altoFinal != alto) {
    Comprobar(fabrica->CreateBitmapScaler(escalado.Direccion()), id, "scaler");
    Comprobar(escalado->Initialize(cuadro.get(), anchoFinal, altoFinal, WICBitmapInterpolationModeFant),
              id, "scaler");
    fuente = escalado.get();
  }
  Com<IWICBitmapSource> convertido;
  // Premultiplied colour is what AlphaBlend requires of a source with per-pixel alpha.
  Comprobar(WICConvertBitmapSource(GUID_WICPixelFormat32bppPBGRA, fuente, convertido.Direccion()), id,
            "conversion");

  BITMAPINFO formato{};
  formato.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  formato.bmiHeader.biWidth = static_cast<LONG>(anchoFinal);
  formato.bmiHeader.biHeight = -static_cast<LONG>(altoFinal);  // top row first
  formato.bmiHeader.biPlanes = 1;
  formato.bmiHeader.biBitCount = 32;
  formato.bmiHeader.biCompression = BI_RGB;
  void* pixeles = nullptr;
  Imagen imagen;
  imagen.bitmap_.reset(CreateDIBSection(nullptr, &formato, DIB_RGB_COLORS, &pixeles, nullptr, 0));
  if (!imagen.bitmap_) Comprobar(E_OUTOFMEMORY, id, "bitmap");
  // Four bytes per pixel always make a row a multiple of four, the alignment a DIB needs, so no
  // padding is added: 50 pixels give 200 bytes.
  const UINT paso = anchoFinal * 4;
  Comprobar(convertido->CopyPixels(nullptr, paso, paso * altoFinal, static_cast<BYTE*>(pixeles)), id,
            "pixels");
  imagen.ancho_ = static_cast<int>(anchoFinal);
  imagen.alto_ = static_cast<int>(altoFinal);
  return imagen;
}

void Imagen::Dibujar(HDC dc, int x, int y, BYTE opacidad) const {
  if (!bitmap_) return;
  HDC memoria = CreateCompatibleDC(dc);
  HGDIOBJ antes = SelectObject(memoria, bitmap_.get());
  // The constant opacity multiplies each pixel's own alpha, so transparent parts stay transparent
  // at any value.
  BLENDFUNCTION mezcla{AC_SRC_OVER, 0, opacidad, AC_SRC_ALPHA};
  AlphaBlend(dc, x, y, ancho_, alto_, memoria, 0, 0, ancho_, alto_, mezcla);
  // The bitmap must leave the memory DC before that is deleted; a bitmap can be selected into only
  // one DC at a time.
  SelectObject(memoria, antes);
  DeleteDC(memoria);
}

}  // namespace kova::win32
