// The texts the grid shows for each column: its header and its hint.
#pragma once

#include "FluidTable.h"

// Row 0 of columns 0 to 15; column 0 stays empty.
inline constexpr const char *HeaderTexts[FluidFieldCount + 1] = {
    "",
    "Предприятие",
    "Месторождение",
    "Пласт",
    "Tpl, С",
    "Pnas, атм",
    "GN, куб.м/куб.м",
    "PCY, кг/куб.м",
    "PPY, кг/куб.м",
    "MunCY, мПа*с",
    "Mun50, мПа*с",
    "MunPY, мПа*с",
    "Pv, кг/куб.м",
    "Pg, кг/куб.м",
    "Ym, %",
    "Ya, %",
};

// The hint of columns 1 to 15.
inline constexpr const char *ColumnHints[FluidFieldCount + 1] = {
    "",
    "Организация",
    "Месторождение",
    "Пласт",
    "Температура пласта, С",
    "Давление насыщения, атм",
    "Газовый фактор, куб.м/куб.м",
    "Плотность нефти в СУ, кг/куб.м",
    "Плотность нефти в ПУ, кг/куб.м",
    "Вязкость нефти в СУ, мПа*с",
    "Вязкость нефти при 50С",
    "Вязкость нефти в ПУ, мПа*с",
    "Плотность пластовой воды в СУ, кг/куб.м",
    "Плотность газа в СУ, кг/куб.м",
    "Содержание метана в попутном газе, %",
    "Содержание азота в попутном газе, %",
};
