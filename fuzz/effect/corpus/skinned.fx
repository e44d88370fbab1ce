//-------------------------------------------------------------
// VARIABLE
//-------------------------------------------------------------
float4x4 mTransform;					// 透視変換用行列
float VertexExtrusion;					// 頂点押し出し値
float FogParameter[2];					// フォグ：パラメーター
float4 FogTransform;					// フォグ：Ｚ値算出用
float SlideTextureU;					// テクスチャＵスライド値
float SlideTextureV;					// テクスチャＶスライド値
float4 MaterialDiffuse;					// マテリアル：ディフーズ
float4 MaterialAmbient;					// マテリアル：アンビエント
float4x4 mBoneMatrixArray[32];			// ボーン用行列
float4 LightAmbient;					// ライト：環境光
float4 LightSpecular;					// ライト：反射光
bool LightIsUse[4];						// ライト：使用有無フラグ
bool LightIsDirectional[4];				// ライト：平行光源フラグ（true:平行光源/false:点光源）
float LightAttenuation[4];				// ライト：スポットライト減衰率
float4 LightParameter[4];				// ライト：方向or位置（方向か位置かはLightIsDirectionalに依存）
float4 LightColor[4];					// ライト：色
float4x4 mWorldView;					// カメラ空間への変換行列

//-------------------------------------------------------------
// VERTEX_SHADER INPUT
//-------------------------------------------------------------
struct VS_INPUT
{
	float4 Position			: POSITION;
	float3 Normal			: NORMAL;
	float4 BlendWeights		: BLENDWEIGHT;
	float4 BlendIndices		: BLENDINDICES;
	float4 Color			: COLOR0;
	float2 TexUV			: TEXCOORD0;
};

//-------------------------------------------------------------
// VERTEX_SHADER OUTPUT
//-------------------------------------------------------------
struct VS_OUTPUT
{
	float4 Position			: POSITION;
	float4 Color			: COLOR0;
	float2 TexUV0			: TEXCOORD0;
	float3 TexUV1			: TEXCOORD1;
	float Fog				: FOG;
};

//-------------------------------------------------------------
// ライトの計算
//-------------------------------------------------------------
float4 ComputeLight( int no, float3 norm, float4 pos )
{
	float Pow, vLen;
	float4 Color = { 0, 0, 0, 0 };

	if ( LightIsUse[no] )
	{
		if ( LightIsDirectional[no] )
		{
			// 平行光源
			Pow = -dot( LightParameter[no], norm );
			Color = max( float4(0,0,0,1), LightColor[no] * Pow );
		}
		else
		{
			// 点光源
			float4 vLgt = pos - LightParameter[no];
			vLgt = normalize( vLgt );
			Pow = -dot( vLgt, norm );
			Color = max( float4(0,0,0,1), LightColor[no] * Pow );
		}
	}

	return Color;
}

//-------------------------------------------------------------
// VERTEX SHADER
//-------------------------------------------------------------
VS_OUTPUT VertexShader_00( const VS_INPUT Input )
{
	float4 vLightColor = { 0, 0, 0, 0 };		// 頂点色
	float4 vPosProj;							// 透視変換後の座標
	float LastWeight = 1.0;					// 最後のボーンのウェイト
	float4 vPosLocal = { 0, 0, 0, 0 };			// ローカル座標
	float3 vNormWorld = { 0, 0, 0 };			// 法線
	VS_OUTPUT Output = (VS_OUTPUT)0;

	// UBYTE4 の入力は GeForce3 で使えないので、インデックスは D3DCOLOR で受け取る
	int4 IndexVector = D3DCOLORtoUBYTE4( Input.BlendIndices );

	vPosLocal += mul( Input.Position, mBoneMatrixArray[IndexVector.x]) * Input.BlendWeights.x;
	vNormWorld += mul( Input.Normal, mBoneMatrixArray[IndexVector.x]) * Input.BlendWeights.x;
	vPosLocal += mul( Input.Position, mBoneMatrixArray[IndexVector.y]) * Input.BlendWeights.y;
	vNormWorld += mul( Input.Normal, mBoneMatrixArray[IndexVector.y]) * Input.BlendWeights.y;
	vPosLocal += mul( Input.Position, mBoneMatrixArray[IndexVector.z]) * Input.BlendWeights.z;
	vNormWorld += mul( Input.Normal, mBoneMatrixArray[IndexVector.z]) * Input.BlendWeights.z;
	LastWeight -= Input.BlendWeights.x + Input.BlendWeights.y + Input.BlendWeights.z;
	vPosLocal += mul( Input.Position, mBoneMatrixArray[IndexVector.w]) * LastWeight;
	vNormWorld += mul( Input.Normal, mBoneMatrixArray[IndexVector.w]) * LastWeight;

	vPosLocal += (float4( vNormWorld.xyz, 0.0) * VertexExtrusion);
	vPosProj = mul( float4( vPosLocal.xyz, 1.0), mTransform );	// 透視変換
	Output.Position = vPosProj;

	// フォグ
	float FogZ = mul( vPosLocal, FogTransform );
	Output.Fog = max( 0, min( 1, FogZ * FogParameter[0] + FogParameter[1] ) );

	// ライティング
	vLightColor += ComputeLight( 0, vNormWorld, vPosLocal );
	vLightColor += ComputeLight( 1, vNormWorld, vPosLocal );
	vLightColor += ComputeLight( 2, vNormWorld, vPosLocal );
	vLightColor += ComputeLight( 3, vNormWorld, vPosLocal );
	vLightColor = max(vLightColor, LightAmbient);
	vLightColor = min(vLightColor * MaterialDiffuse, float4(1,1,1,1));
	Output.Color = vLightColor;
	Output.Color.a = MaterialDiffuse.a;

	// テクスチャ座標（反射）
	Output.TexUV0.xy = Input.TexUV.xy + float2(SlideTextureU,SlideTextureV);
	float4 vEyeReflect = mul( vPosLocal, mWorldView );
	float3 vNormReflect = mul( vNormWorld, mWorldView );
	Output.TexUV1.xy = (reflect( normalize( -vEyeReflect ), vNormReflect ) * 0.5) + 0.5;

	return Output;
}

//-------------------------------------------------------------
// TECHNIQUE
//-------------------------------------------------------------
technique Technique00
{
	pass Pass00
	{
		VertexShader = compile vs_2_0 VertexShader_00();
	}
}
