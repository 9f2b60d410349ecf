/*
 * Picks a record's text buffer by column number through a switch generated from the field list,
 * since the text arrays differ in width and cannot share one member pointer type.
 */
#include "FluidTable.h"

char *TextValue(FluidTable &table, int column, int record) {
  switch (column) {
#define FLUID_TEXT_CASE(name, col, width, decimals, ...)                            \
  case col:                                                                    \
    return table.name[record];
    FLUID_TEXT_FIELDS(FLUID_TEXT_CASE)
#undef FLUID_TEXT_CASE
  default:
    return nullptr;
  }
}

const char *TextValue(const FluidTable &table, int column, int record) {
  // The cast is harmless because the other overload only forms an address and writes nothing.
  return TextValue(const_cast<FluidTable &>(table), column, record);
}
