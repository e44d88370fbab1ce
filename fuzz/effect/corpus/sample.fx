// sample
float4x4 mWVP : WORLDVIEWPROJECTION < string UIName = "transform; of the world"; >;
float4 Tint = { 0.5, 0.25, 1, 1 };
float Weights[3] = { 1, -2.5, 3 };
bool Lit = true;
string Title = "tinted";
texture BaseTex < string file = "base.png"; >;
sampler2D Base = sampler_state { Texture = <BaseTex>; MinFilter = LINEAR; };
static float Hidden = 2;

struct VS_IN {
	float4 Position : POSITION;
	float2 UV[2] : TEXCOORD0;
	float4 Color : COLOR0;
};
struct VS_OUT {
	float4 Position : POSITION;
	float4 Color : COLOR0;
	float2 UV : TEXCOORD1;
};

VS_OUT vs_main(VS_IN i)
{
	VS_OUT o = (VS_OUT)0;
	o.Position = mul(i.Position, mWVP);
	o.Color = i.Color * Tint * Weights[0] * Hidden;
	o.UV = i.UV[1];
	return o;
}

float4 ps_main(float4 c : COLOR0, float2 uv : TEXCOORD1) : COLOR
{
	return tex2D(Base, uv) * c;
}

technique Plain < int order = 2; >
{
	pass First < string note = "one"; >
	{
		AlphaBlendEnable = TRUE;
		SrcBlend = SRCALPHA;
		CullMode = NONE;
		VertexShader = compile vs_2_0 vs_main();
		PixelShader = compile ps_2_0 ps_main();
	}
	pass Second
	{
		VertexShader = compile vs_2_0 vs_main();
		PixelShader = NULL;
	}
}
technique Other { pass { VertexShader = compile vs_1_1 vs_main(); } }
