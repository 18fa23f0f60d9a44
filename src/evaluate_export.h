// SPDX-License-Identifier: MIT
// evaluate_export: the marks on the library's public names. The shared library exports exactly
// the names marked EVALUATE_API; everything else in it stays hidden. Outside the shared library's
// own build the mark is empty: the archive, a program compiled with the sources, and every user
// of the headers see plain declarations. Valid C too, for evaluator.h.
#ifndef EVALUATE_EXPORT_H
#define EVALUATE_EXPORT_H

#ifdef __cplusplus
#include <cstddef> // the standard library's configuration: which std::string ABI is in use
#endif

// EVALUATE_BUILDING_SHARED is defined by the build of libevaluator.so alone.
#if defined(EVALUATE_BUILDING_SHARED)
#define EVALUATE_API __attribute__((visibility("default")))
#else
#define EVALUATE_API
#endif

// A record that holds a std::string carries the string's ABI tag, as the standard library's own
// types do, so that the functions returning it are named for the string they return: a program
// built with the other std::string ABI (-D_GLIBCXX_USE_CXX11_ABI=0) then fails to link, where it
// would link and then free a string it cannot read.
#if defined(_GLIBCXX_USE_CXX11_ABI) && _GLIBCXX_USE_CXX11_ABI
#define EVALUATE_STRING_ABI_TAG __attribute__((abi_tag("cxx11")))
#else
#define EVALUATE_STRING_ABI_TAG
#endif

#endif
