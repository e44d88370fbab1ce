// The graphics interface in Direct3D 9's shape: a system object that surveys
// the adapter, one device with render, stage and sampler states, textures,
// surfaces and vertex buffers. The numbers of formats, states, vertex codes
// and results are Direct3D 9's, because the settings file stores them.
//
// Every texture and surface keeps its pixels on the CPU in its own format;
// OpenGL 3.3 (through SDL2) holds the drawable copy. Render targets and the
// back buffer are top-down: row 0 is the top row of the picture.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/win32_types.h"
#include "platform/window.h"

using D3DCOLOR = DWORD;
using ULONG = uint32_t;

// ---- Result codes ----
inline constexpr HRESULT D3D_OK = 0;
// The constant sets the top bit, so the signed result is negative and FAILED catches it. Code 2156
// is 0x86C and gives 0x8876086C. The OR keeps the upper half intact only for codes below 0x10000.
inline constexpr HRESULT MakeD3DErr(uint32_t code) { return HRESULT(0x88760000u | code); }
inline constexpr HRESULT D3DERR_WRONGTEXTUREFORMAT = MakeD3DErr(2072);
inline constexpr HRESULT D3DERR_UNSUPPORTEDCOLOROPERATION = MakeD3DErr(2073);
inline constexpr HRESULT D3DERR_UNSUPPORTEDCOLORARG = MakeD3DErr(2074);
inline constexpr HRESULT D3DERR_UNSUPPORTEDALPHAOPERATION = MakeD3DErr(2075);
inline constexpr HRESULT D3DERR_UNSUPPORTEDALPHAARG = MakeD3DErr(2076);
inline constexpr HRESULT D3DERR_TOOMANYOPERATIONS = MakeD3DErr(2077);
inline constexpr HRESULT D3DERR_CONFLICTINGTEXTUREFILTER = MakeD3DErr(2078);
inline constexpr HRESULT D3DERR_UNSUPPORTEDFACTORVALUE = MakeD3DErr(2079);
inline constexpr HRESULT D3DERR_CONFLICTINGRENDERSTATE = MakeD3DErr(2081);
inline constexpr HRESULT D3DERR_UNSUPPORTEDTEXTUREFILTER = MakeD3DErr(2082);
inline constexpr HRESULT D3DERR_CONFLICTINGTEXTUREPALETTE = MakeD3DErr(2086);
inline constexpr HRESULT D3DERR_DRIVERINTERNALERROR = MakeD3DErr(2087);
inline constexpr HRESULT D3DERR_NOTFOUND = MakeD3DErr(2150);
inline constexpr HRESULT D3DERR_MOREDATA = MakeD3DErr(2151);
inline constexpr HRESULT D3DERR_DEVICELOST = MakeD3DErr(2152);
inline constexpr HRESULT D3DERR_DEVICENOTRESET = MakeD3DErr(2153);
inline constexpr HRESULT D3DERR_NOTAVAILABLE = MakeD3DErr(2154);
inline constexpr HRESULT D3DERR_INVALIDDEVICE = MakeD3DErr(2155);
inline constexpr HRESULT D3DERR_INVALIDCALL = MakeD3DErr(2156);
// 380 is 0x17C, which gives 0x8876017C, well below the 2072 and up of its neighbours, so a range
// test over those would miss it.
inline constexpr HRESULT D3DERR_OUTOFVIDEOMEMORY = MakeD3DErr(380);
// The D3DX codes share the upper half of the D3DERR ones: 2900 is 0xB54 and gives 0x88760B54.
inline constexpr HRESULT D3DXERR_CANNOTMODIFYINDEXBUFFER = MakeD3DErr(2900);
inline constexpr HRESULT D3DXERR_INVALIDMESH = MakeD3DErr(2901);
inline constexpr HRESULT D3DXERR_CANNOTATTRSORT = MakeD3DErr(2902);
inline constexpr HRESULT D3DXERR_SKINNINGNOTSUPPORTED = MakeD3DErr(2903);
inline constexpr HRESULT D3DXERR_TOOMANYINFLUENCES = MakeD3DErr(2904);
inline constexpr HRESULT D3DXERR_INVALIDDATA = MakeD3DErr(2905);
// General Windows codes have 0x8007 as their upper half, so they are written out instead of going
// through MakeD3DErr.
inline constexpr HRESULT E_INVALIDARG = HRESULT(0x80070057u);
inline constexpr HRESULT E_OUTOFMEMORY = HRESULT(0x8007000Eu);
// Tests the sign and not equality with D3D_OK, so a positive code still counts as success.
inline constexpr bool FAILED(HRESULT hr) { return hr < 0; }
inline constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }

// ---- Formats ----
inline constexpr DWORD MAKEFOURCC(char a, char b, char c, char d) {
  // The first character goes into the lowest byte: 'D','X','T','1' gives 0x31545844, which lies in
  // little-endian memory as the text DXT1. The uint8_t casts keep a negative char from
  // sign-extending over the other bytes.
  return DWORD(uint8_t(a)) | DWORD(uint8_t(b)) << 8 | DWORD(uint8_t(c)) << 16 | DWORD(uint8_t(d)) << 24;
}
// Names list the channels from the highest bit down, so A8R8G8B8 lies in little-endian memory as
// B, G, R, A. The numbers have gaps and the four-character codes are huge, so a format can't serve
// directly as an array index. The DWORD base gives those codes room.
enum D3DFORMAT : DWORD {
  D3DFMT_UNKNOWN = 0,
  D3DFMT_R8G8B8 = 20,
  D3DFMT_A8R8G8B8 = 21,
  D3DFMT_X8R8G8B8 = 22,
  D3DFMT_R5G6B5 = 23,
  D3DFMT_X1R5G5B5 = 24,
  D3DFMT_A1R5G5B5 = 25,
  D3DFMT_A4R4G4B4 = 26,
  D3DFMT_R3G3B2 = 27,
  D3DFMT_A8 = 28,
  D3DFMT_A8R3G3B2 = 29,
  D3DFMT_X4R4G4B4 = 30,
  D3DFMT_A2B10G10R10 = 31,
  D3DFMT_A8B8G8R8 = 32,
  D3DFMT_X8B8G8R8 = 33,
  D3DFMT_G16R16 = 34,
  D3DFMT_A2R10G10B10 = 35,
  D3DFMT_A16B16G16R16 = 36,
  D3DFMT_A8P8 = 40,
  D3DFMT_P8 = 41,
  D3DFMT_L8 = 50,
  D3DFMT_A8L8 = 51,
  D3DFMT_A4L4 = 52,
  D3DFMT_V8U8 = 60,
  D3DFMT_L6V5U5 = 61,
  D3DFMT_X8L8V8U8 = 62,
  D3DFMT_Q8W8V8U8 = 63,
  D3DFMT_V16U16 = 64,
  D3DFMT_A2W10V10U10 = 67,
  // The packed YUV and RGB kinds store two pixels in four bytes, sharing two of the channels
  // between them, so a single pixel can't be addressed alone.
  D3DFMT_UYVY = MAKEFOURCC('U', 'Y', 'V', 'Y'),
  D3DFMT_R8G8_B8G8 = MAKEFOURCC('R', 'G', 'B', 'G'),
  D3DFMT_YUY2 = MAKEFOURCC('Y', 'U', 'Y', '2'),
  D3DFMT_G8R8_G8B8 = MAKEFOURCC('G', 'R', 'G', 'B'),
  // DXT formats store blocks of 4x4 pixels, 8 bytes a block for DXT1 and 16 for the others. A
  // 256x256 DXT1 picture is 64x64 blocks, or 32,768 bytes, against 262,144 at 32 bits a pixel.
  D3DFMT_DXT1 = MAKEFOURCC('D', 'X', 'T', '1'),
  // DXT2 and DXT4 have the block layouts of DXT3 and DXT5, but their colours are already
  // multiplied by alpha.
  D3DFMT_DXT2 = MAKEFOURCC('D', 'X', 'T', '2'),
  D3DFMT_DXT3 = MAKEFOURCC('D', 'X', 'T', '3'),
  D3DFMT_DXT4 = MAKEFOURCC('D', 'X', 'T', '4'),
  D3DFMT_DXT5 = MAKEFOURCC('D', 'X', 'T', '5'),
  // Same 16-bit depth as D3DFMT_D16 but a separate number, because in Direct3D 9 the format itself
  // says whether depth may be locked.
  D3DFMT_D16_LOCKABLE = 70,
  D3DFMT_D32 = 71,
  D3DFMT_D15S1 = 73,
  D3DFMT_D24S8 = 75,
  D3DFMT_D24X8 = 77,
  D3DFMT_D24X4S4 = 79,
  D3DFMT_D16 = 80,
  D3DFMT_L16 = 81,
  D3DFMT_D32F_LOCKABLE = 82,
  D3DFMT_D24FS8 = 83,
  D3DFMT_VERTEXDATA = 100,
  D3DFMT_INDEX16 = 101,
  D3DFMT_INDEX32 = 102,
  D3DFMT_Q16W16V16U16 = 110,
  D3DFMT_R16F = 111,
  D3DFMT_G16R16F = 112,
  D3DFMT_A16B16G16R16F = 113,
  D3DFMT_R32F = 114,
  D3DFMT_G32R32F = 115,
  D3DFMT_A32B32G32R32F = 116,
  D3DFMT_CxV8U8 = 117,
};

// By Direct3D 9's rules, resources in the default pool must be released before Reset, while the
// other pools survive it.
enum D3DPOOL : DWORD { D3DPOOL_DEFAULT = 0, D3DPOOL_MANAGED = 1, D3DPOOL_SYSTEMMEM = 2, D3DPOOL_SCRATCH = 3 };
enum D3DRESOURCETYPE : DWORD {
  D3DRTYPE_SURFACE = 1,
  D3DRTYPE_VOLUME = 2,
  D3DRTYPE_TEXTURE = 3,
  D3DRTYPE_VOLUMETEXTURE = 4,
  D3DRTYPE_CUBETEXTURE = 5,
  D3DRTYPE_VERTEXBUFFER = 6,
  D3DRTYPE_INDEXBUFFER = 7,
};
// Usage values are bits and may be combined. D3DUSAGE_SOFTWAREPROCESSING, declared further down,
// belongs to this set too.
inline constexpr DWORD D3DUSAGE_RENDERTARGET = 0x1;
inline constexpr DWORD D3DUSAGE_DEPTHSTENCIL = 0x2;
inline constexpr DWORD D3DUSAGE_WRITEONLY = 0x8;
inline constexpr DWORD D3DUSAGE_DYNAMIC = 0x200;
// Lock flags are a separate set from the usage bits even where numbers agree: 0x10 here is also
// D3DUSAGE_SOFTWAREPROCESSING, so a flag passed to the wrong parameter compiles and changes
// meaning.
inline constexpr DWORD D3DLOCK_READONLY = 0x10;
// The caller promises not to touch data that earlier draws may still be reading, so the lock need
// not wait for them.
inline constexpr DWORD D3DLOCK_NOOVERWRITE = 0x1000;
// The caller gives up the old contents, so whatever it does not write again is undefined.
inline constexpr DWORD D3DLOCK_DISCARD = 0x2000;

enum D3DDEVTYPE : DWORD { D3DDEVTYPE_HAL = 1, D3DDEVTYPE_REF = 2, D3DDEVTYPE_SW = 3, D3DDEVTYPE_NULLREF = 4 };
inline constexpr DWORD D3DCREATE_FPU_PRESERVE = 0x2;
inline constexpr DWORD D3DCREATE_MULTITHREADED = 0x4;
// Of the software, hardware and mixed bits, Direct3D 9 expects exactly one; the other creation
// flags may be added to it.
inline constexpr DWORD D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x20;
inline constexpr DWORD D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x40;
inline constexpr DWORD D3DCREATE_MIXED_VERTEXPROCESSING = 0x80;
inline constexpr UINT D3D_SDK_VERSION = 32;
inline constexpr UINT D3DADAPTER_DEFAULT = 0;

enum D3DMULTISAMPLE_TYPE : DWORD { D3DMULTISAMPLE_NONE = 0 };
// After a DISCARD present the back buffer's contents are undefined, so a frame that relies on the
// previous picture needs COPY.
enum D3DSWAPEFFECT : DWORD { D3DSWAPEFFECT_DISCARD = 1, D3DSWAPEFFECT_FLIP = 2, D3DSWAPEFFECT_COPY = 3 };
enum D3DBACKBUFFER_TYPE : DWORD { D3DBACKBUFFER_TYPE_MONO = 0 };
inline constexpr DWORD D3DPRESENTFLAG_LOCKABLE_BACKBUFFER = 0x1;
// Zero, so a present-parameter record cleared to zeros asks for the default interval.
inline constexpr UINT D3DPRESENT_INTERVAL_DEFAULT = 0;
// Clear flags combine: 0x3 clears colour and depth together and leaves stencil as it was.
inline constexpr DWORD D3DCLEAR_TARGET = 0x1;
inline constexpr DWORD D3DCLEAR_ZBUFFER = 0x2;
inline constexpr DWORD D3DCLEAR_STENCIL = 0x4;

// ---- Render states ----
enum D3DRENDERSTATETYPE : DWORD {
  D3DRS_ZENABLE = 7,
  D3DRS_FILLMODE = 8,
  D3DRS_SHADEMODE = 9,
  D3DRS_ZWRITEENABLE = 14,
  D3DRS_ALPHATESTENABLE = 15,
  D3DRS_LASTPIXEL = 16,
  D3DRS_SRCBLEND = 19,
  D3DRS_DESTBLEND = 20,
  D3DRS_CULLMODE = 22,
  D3DRS_ZFUNC = 23,
  // Compared with an 8-bit alpha, so the useful range is 0 to 255.
  D3DRS_ALPHAREF = 24,
  D3DRS_ALPHAFUNC = 25,
  D3DRS_DITHERENABLE = 26,
  D3DRS_ALPHABLENDENABLE = 27,
  D3DRS_FOGENABLE = 28,
  D3DRS_SPECULARENABLE = 29,
  D3DRS_FOGCOLOR = 34,
  D3DRS_FOGTABLEMODE = 35,
  // Render states travel as DWORDs, so this and the other float states (fog end and density, point
  // sizes and scales, depth biases, tween factor) carry the float's bit pattern, not a converted
  // number: 1.0f is passed as 0x3F800000.
  D3DRS_FOGSTART = 36,
  D3DRS_FOGEND = 37,
  D3DRS_FOGDENSITY = 38,
  D3DRS_RANGEFOGENABLE = 48,
  D3DRS_STENCILENABLE = 52,
  D3DRS_STENCILFAIL = 53,
  D3DRS_STENCILZFAIL = 54,
  D3DRS_STENCILPASS = 55,
  D3DRS_STENCILFUNC = 56,
  D3DRS_STENCILREF = 57,
  D3DRS_STENCILMASK = 58,
  D3DRS_STENCILWRITEMASK = 59,
  // A packed ARGB colour, which the texture stages read through D3DTA_TFACTOR.
  D3DRS_TEXTUREFACTOR = 60,
  // The first of eight consecutive states, 128 to 135; the other seven have no name here and are
  // reached by adding to this one.
  D3DRS_WRAP0 = 128,
  D3DRS_CLIPPING = 136,
  D3DRS_LIGHTING = 137,
  D3DRS_AMBIENT = 139,
  D3DRS_FOGVERTEXMODE = 140,
  D3DRS_COLORVERTEX = 141,
  D3DRS_LOCALVIEWER = 142,
  D3DRS_NORMALIZENORMALS = 143,
  D3DRS_DIFFUSEMATERIALSOURCE = 145,
  D3DRS_SPECULARMATERIALSOURCE = 146,
  D3DRS_AMBIENTMATERIALSOURCE = 147,
  D3DRS_EMISSIVEMATERIALSOURCE = 148,
  D3DRS_VERTEXBLEND = 151,
  D3DRS_CLIPPLANEENABLE = 152,
  D3DRS_POINTSIZE = 154,
  D3DRS_POINTSIZE_MIN = 155,
  D3DRS_POINTSPRITEENABLE = 156,
  D3DRS_POINTSCALEENABLE = 157,
  D3DRS_POINTSCALE_A = 158,
  D3DRS_POINTSCALE_B = 159,
  D3DRS_POINTSCALE_C = 160,
  D3DRS_MULTISAMPLEANTIALIAS = 161,
  D3DRS_MULTISAMPLEMASK = 162,
  D3DRS_PATCHEDGESTYLE = 163,
  D3DRS_DEBUGMONITORTOKEN = 165,
  D3DRS_POINTSIZE_MAX = 166,
  D3DRS_INDEXEDVERTEXBLENDENABLE = 167,
  // A mask with red 1, green 2, blue 4 and alpha 8: 0xF writes the whole pixel and 0x7 keeps the
  // target's alpha. Zero draws no colour at all.
  D3DRS_COLORWRITEENABLE = 168,
  D3DRS_TWEENFACTOR = 170,
  D3DRS_BLENDOP = 171,
  D3DRS_POSITIONDEGREE = 172,
  D3DRS_NORMALDEGREE = 173,
  D3DRS_SCISSORTESTENABLE = 174,
  D3DRS_SLOPESCALEDEPTHBIAS = 175,
  D3DRS_ANTIALIASEDLINEENABLE = 176,
  D3DRS_MINTESSELLATIONLEVEL = 178,
  D3DRS_MAXTESSELLATIONLEVEL = 179,
  D3DRS_ADAPTIVETESS_X = 180,
  D3DRS_ADAPTIVETESS_Y = 181,
  D3DRS_ADAPTIVETESS_Z = 182,
  D3DRS_ADAPTIVETESS_W = 183,
  D3DRS_ENABLEADAPTIVETESSELLATION = 184,
  // The CCW stencil states below take effect only while this is on; otherwise both windings use
  // the ordinary stencil states.
  D3DRS_TWOSIDEDSTENCILMODE = 185,
  D3DRS_CCW_STENCILFAIL = 186,
  D3DRS_CCW_STENCILZFAIL = 187,
  D3DRS_CCW_STENCILPASS = 188,
  D3DRS_CCW_STENCILFUNC = 189,
  D3DRS_COLORWRITEENABLE1 = 190,
  D3DRS_COLORWRITEENABLE2 = 191,
  D3DRS_COLORWRITEENABLE3 = 192,
  D3DRS_BLENDFACTOR = 193,
  D3DRS_SRGBWRITEENABLE = 194,
  D3DRS_DEPTHBIAS = 195,
  // Starts the second run of eight wrap states, 198 to 205, again with just the first one named.
  D3DRS_WRAP8 = 198,
  // While this is off, alpha blends with the same factors and operation as colour, and the three
  // states after it are ignored.
  D3DRS_SEPARATEALPHABLENDENABLE = 206,
  D3DRS_SRCBLENDALPHA = 207,
  D3DRS_DESTBLENDALPHA = 208,
  D3DRS_BLENDOPALPHA = 209,
};
// Render-state words run 0..209; the 103 defined states, ascending.
inline constexpr int kRenderStateWords = 210;
// The enum names 89 states; the unnamed wrap states 129 to 135 and 199 to 205 add 14, which makes
// 103.
inline constexpr int kTrackedRenderStates = 103;
// Maps a dense index 0..102 to a state number. If the definition lists fewer entries, the language
// fills the rest with zero, which is no state, so count and list must change together.
extern const D3DRENDERSTATETYPE kTrackedRenderStateList[kTrackedRenderStates];

enum D3DTEXTURESTAGESTATETYPE : DWORD {
  D3DTSS_COLOROP = 1,
  D3DTSS_COLORARG1 = 2,
  D3DTSS_COLORARG2 = 3,
  D3DTSS_ALPHAOP = 4,
  D3DTSS_ALPHAARG1 = 5,
  D3DTSS_ALPHAARG2 = 6,
  // The bump matrix, scale and offset states hold float bit patterns, as the float render states
  // do.
  D3DTSS_BUMPENVMAT00 = 7,
  D3DTSS_BUMPENVMAT01 = 8,
  D3DTSS_BUMPENVMAT10 = 9,
  D3DTSS_BUMPENVMAT11 = 10,
  // The low word picks the vertex's coordinate set, so two stages can share one set; the high word
  // selects generated coordinates.
  D3DTSS_TEXCOORDINDEX = 11,
  D3DTSS_BUMPENVLSCALE = 22,
  D3DTSS_BUMPENVLOFFSET = 23,
  D3DTSS_TEXTURETRANSFORMFLAGS = 24,
  D3DTSS_COLORARG0 = 26,
  D3DTSS_ALPHAARG0 = 27,
  D3DTSS_RESULTARG = 28,
  D3DTSS_CONSTANT = 32,
};
// Highest state, 32, plus one, so a state number can index an array of this size. Words 0, 12 to
// 21, 25 and 29 to 31 belong to no named state.
inline constexpr int kStageStateWords = 33;
inline constexpr int kTrackedStageStates = 18;
// The numbers have gaps, so a walk over the 18 states goes through this list and not through a
// plain counter.
extern const D3DTEXTURESTAGESTATETYPE kTrackedStageStateList[kTrackedStageStates];

enum D3DSAMPLERSTATETYPE : DWORD {
  D3DSAMP_ADDRESSU = 1,
  D3DSAMP_ADDRESSV = 2,
  D3DSAMP_ADDRESSW = 3,
  D3DSAMP_BORDERCOLOR = 4,
  D3DSAMP_MAGFILTER = 5,
  D3DSAMP_MINFILTER = 6,
  D3DSAMP_MIPFILTER = 7,
  // A float passed by its bit pattern, unlike the integer states around it.
  D3DSAMP_MIPMAPLODBIAS = 8,
  D3DSAMP_MAXMIPLEVEL = 9,
  D3DSAMP_MAXANISOTROPY = 10,
  D3DSAMP_SRGBTEXTURE = 11,
  D3DSAMP_ELEMENTINDEX = 12,
  D3DSAMP_DMAPOFFSET = 13,
};
// Sampler states run from 1 to 13 without gaps, so this is 13 plus an unused word 0, and a loop
// from 1 to 13 needs no list.
inline constexpr int kSamplerStateWords = 14;
inline constexpr int kTrackedSamplerStates = 13;
inline constexpr int kTextureStages = 4;

enum D3DTEXTUREOP : DWORD {
  // Ends the cascade: this stage and the later ones are skipped, and the result so far goes on to
  // blending.
  D3DTOP_DISABLE = 1,
  D3DTOP_SELECTARG1 = 2,
  D3DTOP_SELECTARG2 = 3,
  D3DTOP_MODULATE = 4,
  // The doubling lets mid-grey stand for unchanged: 0.5 times 1.0 times 2 gives 1.0. Results above
  // 1 are clamped.
  D3DTOP_MODULATE2X = 5,
  D3DTOP_MODULATE4X = 6,
  D3DTOP_ADD = 7,
};
// Zero is a real source, so a zeroed argument means the vertex's diffuse colour and not an unset
// one.
inline constexpr DWORD D3DTA_DIFFUSE = 0;
inline constexpr DWORD D3DTA_CURRENT = 1;
inline constexpr DWORD D3DTA_TEXTURE = 2;
inline constexpr DWORD D3DTA_TFACTOR = 3;
inline constexpr DWORD D3DTA_SPECULAR = 4;
// A modifier added to a source, not a source itself: texture with complement is 0x12 and reads 1
// minus the texel. Code comparing sources must mask off this bit and the next.
inline constexpr DWORD D3DTA_COMPLEMENT = 0x10;
inline constexpr DWORD D3DTA_ALPHAREPLICATE = 0x20;

enum D3DBLEND : DWORD {
  D3DBLEND_ZERO = 1,
  D3DBLEND_ONE = 2,
  D3DBLEND_SRCCOLOR = 3,
  D3DBLEND_INVSRCCOLOR = 4,
  D3DBLEND_SRCALPHA = 5,
  D3DBLEND_INVSRCALPHA = 6,
  D3DBLEND_DESTALPHA = 7,
  D3DBLEND_INVDESTALPHA = 8,
  D3DBLEND_DESTCOLOR = 9,
  D3DBLEND_INVDESTCOLOR = 10,
  // The colour factor is the smaller of source alpha and 1 minus target alpha; the alpha factor is
  // 1.
  D3DBLEND_SRCALPHASAT = 11,
  // Given as source factor, this sets both factors, and the destination factor is ignored.
  D3DBLEND_BOTHSRCALPHA = 12,
  D3DBLEND_BOTHINVSRCALPHA = 13,
  D3DBLEND_BLENDFACTOR = 14,
  D3DBLEND_INVBLENDFACTOR = 15,
};
// SUBTRACT is source minus target and REVSUBTRACT target minus source, so swapping them inverts
// the effect. MIN and MAX ignore the blend factors.
enum D3DBLENDOP : DWORD {
  D3DBLENDOP_ADD = 1,
  D3DBLENDOP_SUBTRACT = 2,
  D3DBLENDOP_REVSUBTRACT = 3,
  D3DBLENDOP_MIN = 4,
  D3DBLENDOP_MAX = 5,
};
// The value less one is a set of bits: 1 for less, 2 for equal, 4 for greater. LESSEQUAL is 4, and
// 3 is less plus equal. The new value stands on the left, so LESS passes when the incoming depth
// is smaller than the stored one.
enum D3DCMPFUNC : DWORD {
  D3DCMP_NEVER = 1,
  D3DCMP_LESS = 2,
  D3DCMP_EQUAL = 3,
  D3DCMP_LESSEQUAL = 4,
  D3DCMP_GREATER = 5,
  D3DCMP_NOTEQUAL = 6,
  D3DCMP_GREATEREQUAL = 7,
  D3DCMP_ALWAYS = 8,
};
// Names the winding that is thrown away, not the one that is kept.
enum D3DCULL : DWORD { D3DCULL_NONE = 1, D3DCULL_CW = 2, D3DCULL_CCW = 3 };
// LINEAR works from the fog start and end states; EXP and EXP2 use the density instead.
enum D3DFOGMODE : DWORD { D3DFOG_NONE = 0, D3DFOG_EXP = 1, D3DFOG_EXP2 = 2, D3DFOG_LINEAR = 3 };
enum D3DTEXTUREFILTERTYPE : DWORD {
  // As mip filter this turns mipmapping off, so the top level is sampled at every size.
  D3DTEXF_NONE = 0,
  D3DTEXF_POINT = 1,
  D3DTEXF_LINEAR = 2,
  D3DTEXF_ANISOTROPIC = 3,
};
// For a coordinate of 1.25, WRAP reads at 0.25, MIRROR at 0.75 and CLAMP at the edge. MIRRORONCE
// takes the absolute value and then clamps, so -0.25 reads at 0.25.
enum D3DTEXTUREADDRESS : DWORD {
  D3DTADDRESS_WRAP = 1,
  D3DTADDRESS_MIRROR = 2,
  D3DTADDRESS_CLAMP = 3,
  D3DTADDRESS_BORDER = 4,
  D3DTADDRESS_MIRRORONCE = 5,
};
// Draw calls count primitives, not vertices. Four triangles need 12 vertices as a list but 6 as a
// strip or fan, and four lines need 8 as a list but 5 as a strip.
enum D3DPRIMITIVETYPE : DWORD {
  D3DPT_POINTLIST = 1,
  D3DPT_LINELIST = 2,
  D3DPT_LINESTRIP = 3,
  D3DPT_TRIANGLELIST = 4,
  D3DPT_TRIANGLESTRIP = 5,
  D3DPT_TRIANGLEFAN = 6,
};

// ---- Flexible vertex format codes ----
inline constexpr DWORD D3DFVF_XYZ = 0x002;
// Position already in screen space with reciprocal w as a fourth float, so transforms and lighting
// are skipped. It replaces XYZ and is not added to it.
inline constexpr DWORD D3DFVF_XYZRHW = 0x004;
// The position kind is a number inside this mask, not a set of flags, so mask first and compare
// for equality. Testing the bit of XYZRHW alone would also match the blend-weight kind 0x006.
inline constexpr DWORD D3DFVF_POSITION_MASK = 0x400E;
inline constexpr DWORD D3DFVF_NORMAL = 0x010;
inline constexpr DWORD D3DFVF_PSIZE = 0x020;
inline constexpr DWORD D3DFVF_DIFFUSE = 0x040;
inline constexpr DWORD D3DFVF_SPECULAR = 0x080;
// The number of texture coordinate sets sits in bits 8 to 11. Format 0x142 has a position (12
// bytes), a diffuse colour (4) and one set (8 when two floats), which makes a 24-byte vertex.
inline constexpr DWORD D3DFVF_TEXCOUNT_MASK = 0xF00;
inline constexpr DWORD D3DFVF_TEXCOUNT_SHIFT = 8;
// A count and not a flag: 0x300 means three sets, although it contains the bit of TEX1.
inline constexpr DWORD D3DFVF_TEX1 = 0x100;
inline constexpr DWORD D3DFVF_TEX4 = 0x400;
inline constexpr DWORD D3DFVF_TEX8 = 0x800;

// ---- Capability bits ----
inline constexpr DWORD D3DCAPS2_CANAUTOGENMIPMAP = 0x40000000;
inline constexpr DWORD D3DDEVCAPS_HWTRANSFORMANDLIGHT = 0x00010000;
inline constexpr DWORD D3DDEVCAPS_HWRASTERIZATION = 0x00080000;
inline constexpr DWORD D3DDEVCAPS_PUREDEVICE = 0x00100000;
inline constexpr DWORD D3DPRASTERCAPS_DITHER = 0x00000001;
inline constexpr DWORD D3DPRASTERCAPS_FOGVERTEX = 0x00000080;
inline constexpr DWORD D3DPRASTERCAPS_WBUFFER = 0x00040000;
inline constexpr DWORD D3DPRASTERCAPS_DEPTHBIAS = 0x04000000;
// A comparison's bit is 1 shifted left by its D3DCMPFUNC value less one: LESSEQUAL is 4, so its
// bit is 0x08.
inline constexpr DWORD D3DPCMPCAPS_NEVER = 0x01;
inline constexpr DWORD D3DPCMPCAPS_LESS = 0x02;
inline constexpr DWORD D3DPCMPCAPS_EQUAL = 0x04;
inline constexpr DWORD D3DPCMPCAPS_LESSEQUAL = 0x08;
inline constexpr DWORD D3DPCMPCAPS_GREATER = 0x10;
inline constexpr DWORD D3DPCMPCAPS_NOTEQUAL = 0x20;
inline constexpr DWORD D3DPCMPCAPS_GREATEREQUAL = 0x40;
inline constexpr DWORD D3DPCMPCAPS_ALWAYS = 0x80;
// Bits follow D3DBLEND in the same way: SRCALPHA is 5, so its bit is 0x10.
inline constexpr DWORD D3DPBLENDCAPS_ZERO = 0x0001;
inline constexpr DWORD D3DPBLENDCAPS_ONE = 0x0002;
inline constexpr DWORD D3DPBLENDCAPS_SRCCOLOR = 0x0004;
inline constexpr DWORD D3DPBLENDCAPS_INVSRCCOLOR = 0x0008;
inline constexpr DWORD D3DPBLENDCAPS_SRCALPHA = 0x0010;
inline constexpr DWORD D3DPBLENDCAPS_INVSRCALPHA = 0x0020;
inline constexpr DWORD D3DPBLENDCAPS_DESTALPHA = 0x0040;
inline constexpr DWORD D3DPBLENDCAPS_INVDESTALPHA = 0x0080;
inline constexpr DWORD D3DPBLENDCAPS_DESTCOLOR = 0x0100;
inline constexpr DWORD D3DPBLENDCAPS_INVDESTCOLOR = 0x0200;
inline constexpr DWORD D3DPBLENDCAPS_SRCALPHASAT = 0x0400;
inline constexpr DWORD D3DPBLENDCAPS_BOTHSRCALPHA = 0x0800;
inline constexpr DWORD D3DPBLENDCAPS_BOTHINVSRCALPHA = 0x1000;
// Covers both BLENDFACTOR and INVBLENDFACTOR, which breaks the one-bit-per-value rule: value 15
// has no bit of its own.
inline constexpr DWORD D3DPBLENDCAPS_BLENDFACTOR = 0x2000;
inline constexpr DWORD D3DPTEXTURECAPS_PERSPECTIVE = 0x0001;
// This bit and SQUAREONLY state limits, not abilities: when set, texture sizes must be powers of
// two, or square.
inline constexpr DWORD D3DPTEXTURECAPS_POW2 = 0x0002;
inline constexpr DWORD D3DPTEXTURECAPS_ALPHA = 0x0004;
inline constexpr DWORD D3DPTEXTURECAPS_SQUAREONLY = 0x0020;
inline constexpr DWORD D3DPTEXTURECAPS_CUBEMAP = 0x0800;
inline constexpr DWORD D3DPTEXTURECAPS_MIPMAP = 0x4000;
// Minification, mip and magnification filters each have their own byte, and the bit within it is
// the filter's value less one. LINEAR is 2, which gives 0x200, 0x20000 and 0x02000000.
inline constexpr DWORD D3DPTFILTERCAPS_MINFPOINT = 0x00000100;
inline constexpr DWORD D3DPTFILTERCAPS_MINFLINEAR = 0x00000200;
inline constexpr DWORD D3DPTFILTERCAPS_MINFANISOTROPIC = 0x00000400;
inline constexpr DWORD D3DPTFILTERCAPS_MINFPYRAMIDALQUAD = 0x00000800;
inline constexpr DWORD D3DPTFILTERCAPS_MINFGAUSSIANQUAD = 0x00001000;
inline constexpr DWORD D3DPTFILTERCAPS_MIPFPOINT = 0x00010000;
inline constexpr DWORD D3DPTFILTERCAPS_MIPFLINEAR = 0x00020000;
inline constexpr DWORD D3DPTFILTERCAPS_MAGFPOINT = 0x01000000;
inline constexpr DWORD D3DPTFILTERCAPS_MAGFLINEAR = 0x02000000;
inline constexpr DWORD D3DPTFILTERCAPS_MAGFANISOTROPIC = 0x04000000;
inline constexpr DWORD D3DPTFILTERCAPS_MAGFPYRAMIDALQUAD = 0x08000000;
inline constexpr DWORD D3DPTFILTERCAPS_MAGFGAUSSIANQUAD = 0x10000000;
inline constexpr DWORD D3DPTADDRESSCAPS_WRAP = 0x01;
inline constexpr DWORD D3DPTADDRESSCAPS_MIRROR = 0x02;
inline constexpr DWORD D3DPTADDRESSCAPS_CLAMP = 0x04;
inline constexpr DWORD D3DPTADDRESSCAPS_BORDER = 0x08;
// Not an address mode: it says that U and V may use different ones. It takes the bit MIRRORONCE
// (5) would have had, so that mode moves up to 0x20 and can't be found by shifting.
inline constexpr DWORD D3DPTADDRESSCAPS_INDEPENDENTUV = 0x10;
inline constexpr DWORD D3DPTADDRESSCAPS_MIRRORONCE = 0x20;
inline constexpr DWORD D3DSTENCILCAPS_KEEP = 0x001;
inline constexpr DWORD D3DSTENCILCAPS_ZERO = 0x002;
inline constexpr DWORD D3DSTENCILCAPS_REPLACE = 0x004;
inline constexpr DWORD D3DSTENCILCAPS_INCRSAT = 0x008;
inline constexpr DWORD D3DSTENCILCAPS_DECRSAT = 0x010;
inline constexpr DWORD D3DSTENCILCAPS_INVERT = 0x020;
inline constexpr DWORD D3DSTENCILCAPS_INCR = 0x040;
inline constexpr DWORD D3DSTENCILCAPS_DECR = 0x080;
// Says that front and back faces may have separate stencil settings; the bits before it stand for
// single operations.
inline constexpr DWORD D3DSTENCILCAPS_TWOSIDED = 0x100;
// Version 2.0 gives 0xFFFE0200. The upper half marks the kind of shader, so versions compare
// correctly with >= only against others made by the same function.
inline constexpr DWORD D3DVS_VERSION(DWORD major, DWORD minor) { return 0xFFFE0000u | major << 8 | minor; }
// Version 3.0 gives 0xFFFF0300, numerically above any vertex version with byte-sized parts.
inline constexpr DWORD D3DPS_VERSION(DWORD major, DWORD minor) { return 0xFFFF0000u | major << 8 | minor; }

// ---- Records ----
struct D3DRECT {
  LONG x1, y1, x2, y2;
};
struct D3DDISPLAYMODE {
  UINT Width;
  UINT Height;
  UINT RefreshRate;
  D3DFORMAT Format;
};
// Four 32-bit fields without padding. The check stops the build if a field or the enum's base type
// changes size.
static_assert(sizeof(D3DDISPLAYMODE) == 16);

struct D3DADAPTER_IDENTIFIER9 {
  char Driver[512];
  char Description[512];
  char DeviceName[32];
  // The 64-bit driver version in two halves. This one is unsigned so that, when they are joined,
  // its top bit does not spread into the signed high half.
  uint32_t DriverVersionLowPart;
  int32_t DriverVersionHighPart;
  DWORD VendorId, DeviceId, SubSysId, Revision;
  DWORD WHQLLevel;
};

struct D3DVSHADERCAPS2_0 {
  DWORD Caps;
  int32_t DynamicFlowControlDepth;
  int32_t NumTemps;
  int32_t StaticFlowControlDepth;
};
// The members of the capability record this layer reports.
struct D3DCAPS9 {
  D3DDEVTYPE DeviceType;
  UINT AdapterOrdinal;
  DWORD Caps2;
  DWORD DevCaps;
  DWORD RasterCaps;
  // Holds the D3DPCMPCAPS bits; the two fields after it both use the D3DPBLENDCAPS bits.
  DWORD ZCmpCaps;
  DWORD SrcBlendCaps;
  DWORD DestBlendCaps;
  DWORD TextureCaps;
  DWORD TextureFilterCaps;
  DWORD TextureAddressCaps;
  DWORD StretchRectFilterCaps;
  DWORD StencilCaps;
  DWORD MaxTextureWidth, MaxTextureHeight;
  DWORD MaxTextureRepeat, MaxTextureAspectRatio, MaxAnisotropy;
  float MaxVertexW;
  float GuardBandLeft, GuardBandTop, GuardBandRight, GuardBandBottom;
  float MaxPointSize;
  DWORD MaxPrimitiveCount, MaxVertexIndex;
  DWORD MaxTextureBlendStages, MaxSimultaneousTextures;
  DWORD MaxActiveLights, MaxVertexBlendMatrices, MaxVertexBlendMatrixIndex;
  // Compared with values from D3DVS_VERSION and D3DPS_VERSION, whose marker halves must match the
  // field.
  DWORD VertexShaderVersion, MaxVertexShaderConst, PixelShaderVersion;
  D3DVSHADERCAPS2_0 VS20Caps;
};

// CreateDevice and Reset take this by non-const pointer, because Direct3D 9 writes the values it
// chose back into it. A record that is reused afterwards holds those and not the original request.
struct D3DPRESENT_PARAMETERS {
  // In windowed mode a zero size means the client area of the window.
  UINT BackBufferWidth;
  UINT BackBufferHeight;
  D3DFORMAT BackBufferFormat;
  UINT BackBufferCount;
  D3DMULTISAMPLE_TYPE MultiSampleType;
  DWORD MultiSampleQuality;
  D3DSWAPEFFECT SwapEffect;
  HWND hDeviceWindow;
  BOOL Windowed;
  BOOL EnableAutoDepthStencil;
  // Read only when EnableAutoDepthStencil is set.
  D3DFORMAT AutoDepthStencilFormat;
  DWORD Flags;
  // Must be zero for a windowed device.
  UINT FullScreen_RefreshRateInHz;
  UINT PresentationInterval;
};

// d3d9.cpp fills this by position, so reordering the fields would change what it stores there.
struct D3DDEVICE_CREATION_PARAMETERS {
  UINT AdapterOrdinal;
  D3DDEVTYPE DeviceType;
  HWND hFocusWindow;
  DWORD BehaviorFlags;
};

// The rectangle is in target pixels. Depth 0..1 after projection is mapped to MinZ..MaxZ, so 0 and
// 1 leave it unchanged.
struct D3DVIEWPORT9 {
  DWORD X, Y, Width, Height;
  float MinZ, MaxZ;
};

struct D3DSURFACE_DESC {
  D3DFORMAT Format;
  D3DRESOURCETYPE Type;
  DWORD Usage;
  D3DPOOL Pool;
  D3DMULTISAMPLE_TYPE MultiSampleType;
  DWORD MultiSampleQuality;
  UINT Width;
  UINT Height;
};

struct D3DVERTEXBUFFER_DESC {
  D3DFORMAT Format;
  D3DRESOURCETYPE Type;
  DWORD Usage;
  D3DPOOL Pool;
  UINT Size;
  DWORD FVF;
};

// Pitch is the byte distance between rows and may exceed width times pixel size, so rows are
// stepped by it. For DXT formats a row is a row of blocks: 256 pixels of DXT1 take 64 blocks of 8
// bytes, at least 512.
struct D3DLOCKED_RECT {
  int32_t Pitch;
  void* pBits;
};

// ---- Transforms, lights and vertex declarations ----
struct D3DVECTOR {
  float x, y, z;
};
struct D3DCOLORVALUE {
  float r, g, b, a;
};
// Row-major, row vectors on the left: the translation is the fourth row.
struct D3DMATRIX {
  // Indexed row first: x' is x*m[0][0] + y*m[1][0] + z*m[2][0] + m[3][0]. Read column by column,
  // as OpenGL does by default, the same 16 floats form the transpose, which is what column vectors
  // need.
  float m[4][4];
};
// World is 256 and not 4, so an array of transforms needs a mapping from these values.
enum D3DTRANSFORMSTATETYPE : DWORD { D3DTS_VIEW = 2, D3DTS_PROJECTION = 3, D3DTS_WORLD = 256 };
enum D3DLIGHTTYPE : DWORD { D3DLIGHT_POINT = 1, D3DLIGHT_SPOT = 2, D3DLIGHT_DIRECTIONAL = 3 };
struct D3DLIGHT9 {
  D3DLIGHTTYPE Type;
  D3DCOLORVALUE Diffuse;
  D3DCOLORVALUE Specular;
  D3DCOLORVALUE Ambient;
  D3DVECTOR Position;
  D3DVECTOR Direction;
  float Range;
  float Falloff;
  // The three terms divide the light by a0 + a1*d + a2*d*d. With 1, 0 and 0.25 at distance 2 the
  // divisor is 2, so half remains. All three zero would divide by zero.
  float Attenuation0;
  float Attenuation1;
  float Attenuation2;
  // Inner and outer cone angles in radians, used by spot lights alone.
  float Theta;
  float Phi;
};
// 4 for the type, 48 for three colours, 24 for two vectors and 28 for seven floats make 104.
static_assert(sizeof(D3DLIGHT9) == 104);

// One byte wide to fit the Type field of D3DVERTEXELEMENT9. The float kinds are their component
// count less one, so FLOAT3 is 2 and takes 12 bytes; D3DCOLOR and UBYTE4 take 4.
enum D3DDECLTYPE : uint8_t {
  D3DDECLTYPE_FLOAT1 = 0,
  D3DDECLTYPE_FLOAT2 = 1,
  D3DDECLTYPE_FLOAT3 = 2,
  D3DDECLTYPE_FLOAT4 = 3,
  D3DDECLTYPE_D3DCOLOR = 4,
  D3DDECLTYPE_UBYTE4 = 5,
  D3DDECLTYPE_UNUSED = 17
};
enum D3DDECLMETHOD : uint8_t { D3DDECLMETHOD_DEFAULT = 0 };
enum D3DDECLUSAGE : uint8_t {
  D3DDECLUSAGE_POSITION = 0,
  D3DDECLUSAGE_BLENDWEIGHT = 1,
  D3DDECLUSAGE_BLENDINDICES = 2,
  D3DDECLUSAGE_NORMAL = 3,
  D3DDECLUSAGE_TEXCOORD = 5,
  D3DDECLUSAGE_TANGENT = 6,
  D3DDECLUSAGE_BINORMAL = 7,
  D3DDECLUSAGE_COLOR = 10,
};
// Eight bytes without padding. Offset counts bytes from the start of the vertex in its stream, and
// UsageIndex tells apart elements of the same usage, such as two texture coordinate sets.
struct D3DVERTEXELEMENT9 {
  uint16_t Stream;
  uint16_t Offset;
  uint8_t Type;
  uint8_t Method;
  uint8_t Usage;
  uint8_t UsageIndex;
};
// Stream 0xFF marks the end, since offset 0 and type 0 are valid in a real element. A list without
// it gives a reader no place to stop.
inline constexpr D3DVERTEXELEMENT9 D3DDECL_END() { return D3DVERTEXELEMENT9{0xFF, 0, D3DDECLTYPE_UNUSED, 0, 0, 0}; }
inline constexpr DWORD D3DUSAGE_SOFTWAREPROCESSING = 0x10;

// Size is in bytes: 300 bytes hold 150 indices of INDEX16 or 75 of INDEX32.
struct D3DINDEXBUFFER_DESC {
  D3DFORMAT Format;
  D3DRESOURCETYPE Type;
  DWORD Usage;
  D3DPOOL Pool;
  UINT Size;
};

// ---- Interfaces ----
class IDirect3DDevice9;

// Lifetime is by reference count. GlDevice, for one, starts at 1, so whoever creates it owns that
// reference and gives it up through Release.
class IUnknownLike {
 public:
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  // Protected, so code holding an interface pointer can't delete it and has to call Release.
  virtual ~IUnknownLike() = default;
};

class IDirect3DResource9 : public IUnknownLike {
 public:
  // By COM's rule an interface handed out through a pointer carries a reference, which the caller
  // must release; the other getters of this shape follow it too.
  virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;
  virtual D3DRESOURCETYPE GetType() = 0;
};

class IDirect3DSurface9 : public IDirect3DResource9 {
 public:
  virtual HRESULT GetDesc(D3DSURFACE_DESC* desc) = 0;
  // A null rect means the whole surface. The pointer in locked is valid until UnlockRect, so calls
  // come in pairs.
  virtual HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) = 0;
  virtual HRESULT UnlockRect() = 0;
};

class IDirect3DBaseTexture9 : public IDirect3DResource9 {
 public:
  virtual DWORD GetLevelCount() = 0;
};

// Level 0 is the full picture, and each further level halves both sides down to a minimum of 1:
// 256x64 is 32x8 at level 3 and 4x1 at level 6.
class IDirect3DTexture9 : public IDirect3DBaseTexture9 {
 public:
  virtual HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) = 0;
  virtual HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) = 0;
  virtual HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) = 0;
  virtual HRESULT UnlockRect(UINT level) = 0;
  virtual HRESULT AddDirtyRect(const RECT* rect) = 0;
};

class IDirect3DVertexBuffer9 : public IDirect3DResource9 {
 public:
  // Offset and size are bytes, and zero for both means the whole buffer.
  virtual HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) = 0;
  virtual HRESULT Unlock() = 0;
  virtual HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) = 0;
};

class IDirect3DIndexBuffer9 : public IDirect3DResource9 {
 public:
  virtual HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) = 0;
  virtual HRESULT Unlock() = 0;
  virtual HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) = 0;
};

// The element list ends with D3DDECL_END().
class IDirect3DVertexDeclaration9 : public IUnknownLike {
 public:
  // Called with null elements it gives just the count, so the caller can size its array first. The
  // count includes the end marker.
  virtual HRESULT GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count) = 0;
};

class IDirect3D9 : public IUnknownLike {
 public:
  virtual UINT GetAdapterCount() = 0;
  virtual HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER9* id) = 0;
  virtual UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format) = 0;
  // Mode runs from 0 to GetAdapterModeCount for the same format, less one.
  virtual HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* out) = 0;
  virtual HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* out) = 0;
  virtual HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapter_format, DWORD usage,
                                    D3DRESOURCETYPE rtype, D3DFORMAT check) = 0;
  virtual HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) = 0;
  virtual HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focus, DWORD flags,
                               D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device) = 0;
};

class IDirect3DDevice9 : public IUnknownLike {
 public:
  // D3DERR_DEVICELOST means wait and ask again; D3DERR_DEVICENOTRESET means Reset may now be
  // called.
  virtual HRESULT TestCooperativeLevel() = 0;
  virtual UINT GetAvailableTextureMem() = 0;
  virtual HRESULT GetDirect3D(IDirect3D9** d3d) = 0;
  virtual HRESULT GetDeviceCaps(D3DCAPS9* caps) = 0;
  virtual HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* params) = 0;
  virtual HRESULT SetDialogBoxMode(BOOL enable) = 0;
  virtual HRESULT Reset(D3DPRESENT_PARAMETERS* params) = 0;
  virtual HRESULT Present(const RECT* src, const RECT* dst, HWND override_window, const void* dirty) = 0;
  virtual HRESULT GetBackBuffer(UINT swap_chain, UINT index, D3DBACKBUFFER_TYPE type,
                                IDirect3DSurface9** surface) = 0;
  virtual HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                D3DPOOL pool, IDirect3DTexture9** texture, void* shared) = 0;
  virtual HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                     IDirect3DVertexBuffer9** vb, void* shared) = 0;
  virtual HRESULT CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE ms,
                                     DWORD quality, BOOL lockable, IDirect3DSurface9** surface, void* shared) = 0;
  virtual HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE ms,
                                            DWORD quality, BOOL discard, IDirect3DSurface9** surface,
                                            void* shared) = 0;
  virtual HRESULT UpdateSurface(IDirect3DSurface9* src, const RECT* src_rect, IDirect3DSurface9* dst,
                                const void* dst_point) = 0;
  virtual HRESULT UpdateTexture(IDirect3DBaseTexture9* src, IDirect3DBaseTexture9* dst) = 0;
  virtual HRESULT GetRenderTargetData(IDirect3DSurface9* render_target, IDirect3DSurface9* dst) = 0;
  virtual HRESULT GetFrontBufferData(UINT swap_chain, IDirect3DSurface9* dst) = 0;
  virtual HRESULT StretchRect(IDirect3DSurface9* src, const RECT* src_rect, IDirect3DSurface9* dst,
                              const RECT* dst_rect, D3DTEXTUREFILTERTYPE filter) = 0;
  virtual HRESULT ColorFill(IDirect3DSurface9* surface, const RECT* rect, D3DCOLOR color) = 0;
  virtual HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                              IDirect3DSurface9** surface, void* shared) = 0;
  virtual HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface) = 0;
  virtual HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** surface) = 0;
  virtual HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface) = 0;
  virtual HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface) = 0;
  // Drawing goes between BeginScene and EndScene. GlDevice refuses a second begin, and an end
  // without a begin, with D3DERR_INVALIDCALL.
  virtual HRESULT BeginScene() = 0;
  virtual HRESULT EndScene() = 0;
  // A count of zero with null rects clears the whole viewport.
  virtual HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                        DWORD stencil) = 0;
  virtual HRESULT SetViewport(const D3DVIEWPORT9* viewport) = 0;
  virtual HRESULT GetViewport(D3DVIEWPORT9* viewport) = 0;
  virtual HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) = 0;
  virtual HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) = 0;
  virtual HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) = 0;
  virtual HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) = 0;
  virtual HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) = 0;
  virtual HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) = 0;
  virtual HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) = 0;
  virtual HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) = 0;
  virtual HRESULT SetSoftwareVertexProcessing(BOOL software) = 0;
  virtual BOOL GetSoftwareVertexProcessing() = 0;
  virtual HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT start_vertex, UINT primitive_count) = 0;
  // Takes vertices straight from the caller's memory. In Direct3D 9 this also unsets stream 0, so
  // a later DrawPrimitive needs SetStreamSource again.
  virtual HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitive_count, const void* data,
                                  UINT stride) = 0;
  // Replaces the current vertex declaration, as SetVertexDeclaration replaces this: the last one
  // set describes the vertices.
  virtual HRESULT SetFVF(DWORD fvf) = 0;
  virtual HRESULT GetFVF(DWORD* fvf) = 0;
  virtual HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* vb, UINT offset, UINT stride) = 0;
  virtual HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                    IDirect3DIndexBuffer9** ib, void* shared) = 0;
  virtual HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements, IDirect3DVertexDeclaration9** decl) = 0;
  virtual HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) = 0;
  virtual HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) = 0;
  virtual HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* decl) = 0;
  virtual HRESULT SetIndices(IDirect3DIndexBuffer9* ib) = 0;
  // The vertex read is base_vertex plus the index: base 100 and index 5 read vertex 105. min_index
  // and vertices describe the range before the base is added, and start_index counts indices, not
  // bytes.
  virtual HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT base_vertex, UINT min_index, UINT vertices,
                                       UINT start_index, UINT primitive_count) = 0;
};

// Creates the system object; null when no OpenGL 3.3 context can be made.
IDirect3D9* Direct3DCreate9(UINT sdk_version);
