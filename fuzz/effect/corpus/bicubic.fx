// Bicubic stretch of the screen copy.
float4 vSize;  // working width, working height, 0, 0
float4 d2u;    // 2 / working width, 0, 0, 0
sampler2D src : register(s0);

struct PS_IN {
  float2 t[8] : TEXCOORD0;
};

float4 weights(float t) {
  float t2 = t * t;
  float t3 = t2 * t;
  return float4(-t3 + 2 * t2 - t, 3 * t3 - 5 * t2 + 2, -3 * t3 + 4 * t2 + t, t3 - t2) * 0.5;
}

float4 ps_main(PS_IN i) : COLOR0 {
  float2 pos = float2(i.t[4].x + 0.5 / vSize.x, i.t[1].y + 0.5 / vSize.y);
  float2 f = frac(pos * vSize.xy - 0.5);
  float4 wx = weights(f.x);
  float4 wy = weights(f.y);
  float4 sum = 0;
  for (int r = 0; r < 4; r++) {
    float2 du = float2(d2u.x, 0);
    float4 row = tex2D(src, i.t[r]) * wx.x + tex2D(src, i.t[4 + r]) * wx.y +
                 tex2D(src, i.t[r] + du) * wx.z + tex2D(src, i.t[4 + r] + du) * wx.w;
    sum += row * wy[r];
  }
  return saturate(sum);
}

technique TShader {
  pass P0 {
    PixelShader = compile ps_3_0 ps_main();
  }
}
