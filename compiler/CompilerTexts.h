#pragma once

// Indices of the compiler's and the decoder's texts in the text table (text/DefaultTexts.cpp).
namespace CompilerText {
enum : int {
    NoConfiguration = 2400,
    FolderGone,
    ImageTooLarge,
    NotCompiled,
};
} // namespace CompilerText
