#pragma once

#include <cstdint>

// The note annotation of a page: the text a designer attaches to a form, shown by PDF viewers.
namespace TamXPdf {

// Text of the page's first note, ISO-8859-1: with a null buffer its length (0 when there is none);
// with a buffer of `length` bytes the text is copied and its length returned (0 if it does not fit).
uint32_t GetAnnotation(uint32_t handle, int32_t page, uint32_t length, char* buffer);

// Replaces the page's first note (and its pop-up) with `text`; `popup` adds an open pop-up window.
// Zero length removes the note.
bool SetAnnotation(uint32_t handle, int32_t page, uint32_t length, const char* text, bool popup);

}  // namespace TamXPdf
