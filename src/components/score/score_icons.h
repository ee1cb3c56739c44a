#pragma once
// Code points of the Material Icons glyphs the score screen's panels draw, beside the shared ones
// in theme/fonts.h.
namespace quorvel::ScoreIcons {

inline constexpr char16_t download = u'\ue2c4';
inline constexpr char16_t deleteScore = u'\ue872';
inline constexpr char16_t update = u'\ue5d5';
inline constexpr char16_t play = u'\ue037';
inline constexpr char16_t stop = u'\ue047';
inline constexpr char16_t check = u'\ue5ca';
inline constexpr char16_t add = u'\ue145';
inline constexpr char16_t close = u'\ue5cd';
inline constexpr char16_t arrowUpward = u'\ue5d8';
inline constexpr char16_t next = u'\ue409';
inline constexpr char16_t loop = u'\ue028';
inline constexpr char16_t practice = u'\ue26b';

} // namespace quorvel::ScoreIcons
