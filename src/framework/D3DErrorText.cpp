/*
 * Turns a Direct3D, D3DX or common COM result code into a Japanese sentence by a linear search of
 * a constant table. The lookup returns a pointer to static text, which the caller must not free
 * and may keep. The copying variant runs the same lookup and writes the result into a caller's
 * buffer, cut to fit. There is no mutable state, so calls need no order or lock.
 */
#include "framework/D3DErrorText.h"

#include <cstring>

const char* d3d_error_text(HRESULT code) {
  struct Row {
    HRESULT code;
    const char* text;
  };
  // The casts are needed because the codes with the top bit set, such as 0x88760868, do not fit a
  // signed HRESULT, and brace initialisation rejects that narrowing.
  static const Row rows[] = {
      {int32_t(0x00000000u), "エラーは発生していない。"},  // D3D_OK
      {int32_t(0x88760818u), "テクスチャ サーフェスのピクセル フォーマットが有効でない。"},  // D3DERR_WRONGTEXTUREFORMAT
      {int32_t(0x88760819u), "カラー値に対して指定されているテクスチャ ブレンディング処理を、デバイスがサポートしていない。"},  // D3DERR_UNSUPPORTEDCOLOROPERATION
      {int32_t(0x8876081Au), "カラー値に対して指定されているテクスチャ ブレンディング引数を、デバイスがサポートしていない。"},  // D3DERR_UNSUPPORTEDCOLORARG
      {int32_t(0x8876081Bu), "アルファ チャネルに対して指定されているテクスチャ ブレンディング処理を、デバイスがサポートしていない。"},  // D3DERR_UNSUPPORTEDALPHAOPERATION
      {int32_t(0x8876081Cu), "アルファ チャネルに対して指定されているテクスチャ ブレンディング引数を、デバイスがサポートしていない。"},  // D3DERR_UNSUPPORTEDALPHAARG
      {int32_t(0x8876081Du), "デバイスがサポートしている以上のテクスチャ フィルタリング処理を、アプリケーションが要求している。"},  // D3DERR_TOOMANYOPERATIONS
      {int32_t(0x8876081Eu), "現在のテクスチャ フィルタは一緒に使用できない。"},  // D3DERR_CONFLICTINGTEXTUREFILTER
      {int32_t(0x8876081Fu), "デバイスが指定されたテクスチャ係数値をサポートしていない。"},  // D3DERR_UNSUPPORTEDFACTORVALUE
      {int32_t(0x88760821u), "現在設定されているレンダリング ステートは一緒に使用できない。"},  // D3DERR_CONFLICTINGRENDERSTATE
      {int32_t(0x88760822u), "デバイスが指定されたテクスチャ フィルタをサポートしていない。"},  // D3DERR_UNSUPPORTEDTEXTUREFILTER
      {int32_t(0x88760826u), "現在のテクスチャは同時に使用できない。一般にマルチテクスチャ デバイスにおいて、同時に有効にされたパレット化テクスチャで同じパレットを共有する必要がある場合に発生する。"},  // D3DERR_CONFLICTINGTEXTUREPALETTE
      {int32_t(0x88760827u), "内部ドライバ エラー。"},  // D3DERR_DRIVERINTERNALERROR
      {int32_t(0x88760866u), "要求された項目が見つからなかった。"},  // D3DERR_NOTFOUND
      {int32_t(0x88760867u), "指定されたバッファ サイズに保持できる以上のデータが存在する。"},  // D3DERR_MOREDATA
      {int32_t(0x88760868u), "デバイスが失われていて、現時点では復元できないため、レンダリングは不可能である。"},  // D3DERR_DEVICELOST
      {int32_t(0x88760869u), "デバイスはリセットできない。"},  // D3DERR_DEVICENOTRESET
      {int32_t(0x8876086Au), "このデバイスは、照会されたテクニックをサポートしていない。"},  // D3DERR_NOTAVAILABLE
      {int32_t(0x8876086Bu), "要求されたデバイスの種類が有効でない。"},  // D3DERR_INVALIDDEVICE
      {int32_t(0x8876086Cu), "メソッドの呼び出しが無効である。たとえば、メソッドのパラメータに無効な値が設定されている場合など。"},  // D3DERR_INVALIDCALL
      {int32_t(0x8876017Cu), "Direct3D が処理を行うのに十分なディスプレイ メモリがない。"},  // D3DERR_OUTOFVIDEOMEMORY
      {int32_t(0x80004005u), "Direct3D サブシステム内で原因不明のエラーが発生した。"},  // E_FAIL
      {int32_t(0x80070057u), "無効なパラメータが戻ってくる関数に渡された。"},  // E_INVALIDARG
      {int32_t(0x8007000Eu), "Direct3D が呼び出しを完了するための十分なメモリを割り当てることができなかった。"},  // E_OUTOFMEMORY
      {int32_t(0x88760B54u), "インデックス バッファを変更できない。 "},  // D3DXERR_CANNOTMODIFYINDEXBUFFER
      {int32_t(0x88760B55u), "メッシュが無効である。 "},  // D3DXERR_INVALIDMESH
      {int32_t(0x88760B56u), "最適化テクニックとして属性のソート (D3DXMESHOPT_ATTRSORT) はサポートされていない。 "},  // D3DXERR_CANNOTATTRSORT
      {int32_t(0x88760B57u), "スキニングはサポートされていない。 "},  // D3DXERR_SKINNINGNOTSUPPORTED
      {int32_t(0x88760B58u), "指定された影響が多すぎる。 "},  // D3DXERR_TOOMANYINFLUENCES
      {int32_t(0x88760B59u), "データが無効である。"},  // D3DXERR_INVALIDDATA
  };
  // The match is exact, so a success code other than zero, such as 1, is not treated as D3D_OK and
  // gets the fallback text.
  for (const Row& r : rows)
    if (r.code == code) return r.text;
  // The fallback is a real string, so the result is never null and can go straight to a %s.
  return "未知のエラー。";
}

void d3d_error_text_copy(HRESULT code, char* out, size_t size) {
  // A zero size must leave here, because size - 1 below would wrap to a huge count.
  if (!out || size == 0) return;
  // strncpy writes no terminator when the text fills the count, so the last byte is set
  // separately. With a size of 8, at most 7 bytes of text are kept.
  std::strncpy(out, d3d_error_text(code), size - 1);
  out[size - 1] = '\0';
}
