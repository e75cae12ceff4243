#pragma once
// Where text may be cut without splitting what a reader sees as one character: a letter with
// its marks, a Hangul syllable of jamo, a Thai consonant with SARA AM, an emoji sequence or
// a flag stays whole (the extended grapheme clusters of Unicode's text segmentation, for the
// scripts players type).
#include <cstddef>
#include <string_view>
#include <vector>

class GraphemeBreak {
  public:
    // Byte offsets into valid UTF-8 text where a cluster begins, in order, ending with
    // text.size() (empty text: just 0).
    static void Boundaries(std::string_view utf8, std::vector<size_t>& out);
};
