// The precompiled headers every test program reuses are built with this file.
