// The translation unit that builds the precompiled header of the areas without widgets; it has no
// code of its own.
