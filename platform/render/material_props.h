#pragma once
// Property names the displays read, made once (draw code looks them up every frame).
#include <string>

namespace cadence::props {
inline const std::string kColor = "_Color";
inline const std::string kMainTex = "_MainTex";
inline const std::string kFirstTex = "_FirstTex";
inline const std::string kSecondTex = "_SecondTex";
inline const std::string kBlend = "_Blend";
inline const std::string kEmisColor = "_EmisColor";
}  // namespace cadence::props
