// Small tools the structure-in-plan commands share.
#pragma once

#include <string>

#include "sds/sds.h"

// A real as the host's real-to-string conversion writes it in decimal mode (DIMZIN applies),
// or "%.Nf" should the host refuse it.
std::wstring plan_rtos(double value, int decimals);

// A number held by a Lisp symbol, whole or real; false when the symbol is unset or holds
// anything else.
bool plan_symbol_number(const wchar_t* name, double& value);
