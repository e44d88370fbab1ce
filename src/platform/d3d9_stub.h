// Devices and textures that answer every call with a failure, for tests
// that stand in a few calls of their own.
#pragma once
#include "platform/d3d9_api.h"

// Tests derive from this class and override only the calls their case needs. The class has no
// state and no body reads or writes its arguments, so an out pointer or struct keeps whatever the
// caller had in it. Code under test must look at the returned HRESULT before it uses such an
// output.
class D3DDevice9Stub : public IDirect3DDevice9 {
 public:
  // References are not counted: the answer is 1 however often it is called, so unbalanced AddRef
  // and Release calls go unnoticed unless a test overrides both.
  ULONG AddRef() override { return 1; }
  // The object does not delete itself here, so whoever created it still owns it and it may live on
  // the stack. A caller that loops until Release returns 0 would not finish.
  ULONG Release() override { return 1; }
  // This is neither D3D_OK nor one of the lost-device codes, so a test of device loss has to
  // override it with the codes it wants to see.
  HRESULT TestCooperativeLevel() override { return D3DERR_INVALIDCALL; }
  // The return type has no room for an error code, so 0 bytes free stands for the failure.
  UINT GetAvailableTextureMem() override { return 0; }
  HRESULT GetDirect3D(IDirect3D9**) override { return D3DERR_INVALIDCALL; }
  HRESULT GetDeviceCaps(D3DCAPS9*) override { return D3DERR_INVALIDCALL; }
  HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS*) override { return D3DERR_INVALIDCALL; }
  HRESULT SetDialogBoxMode(BOOL) override { return D3DERR_INVALIDCALL; }
  HRESULT Reset(D3DPRESENT_PARAMETERS*) override { return D3DERR_INVALIDCALL; }
  HRESULT Present(const RECT*, const RECT*, HWND, const void*) override { return D3DERR_INVALIDCALL; }
  HRESULT GetBackBuffer(UINT, UINT, D3DBACKBUFFER_TYPE, IDirect3DSurface9**) override { return D3DERR_INVALIDCALL; }
  // The texture pointer is left as it was, not set to null, as with the other Create calls below.
  // A test that needs a working texture overrides this and hands out an object derived from
  // D3DTexture9Stub.
  HRESULT CreateTexture(UINT, UINT, UINT, DWORD, D3DFORMAT, D3DPOOL, IDirect3DTexture9**, void*) override { return D3DERR_INVALIDCALL; }
  HRESULT CreateVertexBuffer(UINT, DWORD, DWORD, D3DPOOL, IDirect3DVertexBuffer9**, void*) override { return D3DERR_INVALIDCALL; }
  HRESULT CreateRenderTarget(UINT, UINT, D3DFORMAT, D3DMULTISAMPLE_TYPE, DWORD, BOOL, IDirect3DSurface9**, void*) override { return D3DERR_INVALIDCALL; }
  HRESULT CreateDepthStencilSurface(UINT, UINT, D3DFORMAT, D3DMULTISAMPLE_TYPE, DWORD, BOOL, IDirect3DSurface9**, void*) override { return D3DERR_INVALIDCALL; }
  HRESULT UpdateSurface(IDirect3DSurface9*, const RECT*, IDirect3DSurface9*, const void*) override { return D3DERR_INVALIDCALL; }
  HRESULT UpdateTexture(IDirect3DBaseTexture9*, IDirect3DBaseTexture9*) override { return D3DERR_INVALIDCALL; }
  HRESULT GetRenderTargetData(IDirect3DSurface9*, IDirect3DSurface9*) override { return D3DERR_INVALIDCALL; }
  HRESULT GetFrontBufferData(UINT, IDirect3DSurface9*) override { return D3DERR_INVALIDCALL; }
  HRESULT StretchRect(IDirect3DSurface9*, const RECT*, IDirect3DSurface9*, const RECT*, D3DTEXTUREFILTERTYPE) override { return D3DERR_INVALIDCALL; }
  HRESULT ColorFill(IDirect3DSurface9*, const RECT*, D3DCOLOR) override { return D3DERR_INVALIDCALL; }
  HRESULT CreateOffscreenPlainSurface(UINT, UINT, D3DFORMAT, D3DPOOL, IDirect3DSurface9**, void*) override { return D3DERR_INVALIDCALL; }
  HRESULT SetRenderTarget(DWORD, IDirect3DSurface9*) override { return D3DERR_INVALIDCALL; }
  HRESULT GetRenderTarget(DWORD, IDirect3DSurface9**) override { return D3DERR_INVALIDCALL; }
  HRESULT SetDepthStencilSurface(IDirect3DSurface9*) override { return D3DERR_INVALIDCALL; }
  HRESULT GetDepthStencilSurface(IDirect3DSurface9**) override { return D3DERR_INVALIDCALL; }
  HRESULT BeginScene() override { return D3DERR_INVALIDCALL; }
  HRESULT EndScene() override { return D3DERR_INVALIDCALL; }
  HRESULT Clear(DWORD, const D3DRECT*, DWORD, D3DCOLOR, float, DWORD) override { return D3DERR_INVALIDCALL; }
  HRESULT SetViewport(const D3DVIEWPORT9*) override { return D3DERR_INVALIDCALL; }
  // The viewport struct is not filled, so a caller that saves and later restores it must check the
  // result first.
  HRESULT GetViewport(D3DVIEWPORT9*) override { return D3DERR_INVALIDCALL; }
  HRESULT SetRenderState(D3DRENDERSTATETYPE, DWORD) override { return D3DERR_INVALIDCALL; }
  HRESULT GetRenderState(D3DRENDERSTATETYPE, DWORD*) override { return D3DERR_INVALIDCALL; }
  HRESULT GetTexture(DWORD, IDirect3DBaseTexture9**) override { return D3DERR_INVALIDCALL; }
  HRESULT SetTexture(DWORD, IDirect3DBaseTexture9*) override { return D3DERR_INVALIDCALL; }
  HRESULT GetTextureStageState(DWORD, D3DTEXTURESTAGESTATETYPE, DWORD*) override { return D3DERR_INVALIDCALL; }
  HRESULT SetTextureStageState(DWORD, D3DTEXTURESTAGESTATETYPE, DWORD) override { return D3DERR_INVALIDCALL; }
  HRESULT GetSamplerState(DWORD, D3DSAMPLERSTATETYPE, DWORD*) override { return D3DERR_INVALIDCALL; }
  HRESULT SetSamplerState(DWORD, D3DSAMPLERSTATETYPE, DWORD) override { return D3DERR_INVALIDCALL; }
  HRESULT SetSoftwareVertexProcessing(BOOL) override { return D3DERR_INVALIDCALL; }
  // A BOOL cannot carry an error either, so this reads as hardware vertex processing.
  BOOL GetSoftwareVertexProcessing() override { return FALSE; }
  HRESULT DrawPrimitive(D3DPRIMITIVETYPE, UINT, UINT) override { return D3DERR_INVALIDCALL; }
  HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE, UINT, const void*, UINT) override { return D3DERR_INVALIDCALL; }
  HRESULT SetFVF(DWORD) override { return D3DERR_INVALIDCALL; }
  HRESULT GetFVF(DWORD*) override { return D3DERR_INVALIDCALL; }
  HRESULT SetStreamSource(UINT, IDirect3DVertexBuffer9*, UINT, UINT) override { return D3DERR_INVALIDCALL; }
  HRESULT CreateIndexBuffer(UINT, DWORD, D3DFORMAT, D3DPOOL, IDirect3DIndexBuffer9**, void*) override { return D3DERR_INVALIDCALL; }
  HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9*, IDirect3DVertexDeclaration9**) override { return D3DERR_INVALIDCALL; }
  HRESULT SetTransform(D3DTRANSFORMSTATETYPE, const D3DMATRIX*) override { return D3DERR_INVALIDCALL; }
  HRESULT GetTransform(D3DTRANSFORMSTATETYPE, D3DMATRIX*) override { return D3DERR_INVALIDCALL; }
  HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9*) override { return D3DERR_INVALIDCALL; }
  HRESULT SetIndices(IDirect3DIndexBuffer9*) override { return D3DERR_INVALIDCALL; }
  HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE, INT, UINT, UINT, UINT, UINT) override { return D3DERR_INVALIDCALL; }
};

// It works like the device stub: no state, no counting, and outputs left untouched. Only the type
// and the level count get a usable answer.
class D3DTexture9Stub : public IDirect3DTexture9 {
 public:
  // The count stays at 1 here too, so code that keeps a reference does not prolong the object's
  // life.
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT GetDevice(IDirect3DDevice9**) override { return D3DERR_INVALIDCALL; }
  // A real answer is needed here because code that holds an IDirect3DBaseTexture9 can ask for the
  // type before it casts to a 2D texture.
  D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
  // A loop over the levels runs once, for level 0, and then meets the failure of GetLevelDesc,
  // GetSurfaceLevel or LockRect.
  DWORD GetLevelCount() override { return 1; }
  HRESULT GetLevelDesc(UINT, D3DSURFACE_DESC*) override { return D3DERR_INVALIDCALL; }
  HRESULT GetSurfaceLevel(UINT, IDirect3DSurface9**) override { return D3DERR_INVALIDCALL; }
  // The pitch and the bits pointer are not written, so a test that inspects pixels overrides this
  // with memory of its own, and UnlockRect along with it.
  HRESULT LockRect(UINT, D3DLOCKED_RECT*, const RECT*, DWORD) override { return D3DERR_INVALIDCALL; }
  HRESULT UnlockRect(UINT) override { return D3DERR_INVALIDCALL; }
  HRESULT AddDirtyRect(const RECT*) override { return D3DERR_INVALIDCALL; }
};
