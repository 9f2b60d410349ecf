// The window's own texts: the grid's hint for each column (the headers come
// with the fields) and the warnings of the commands.
#pragma once

#include "FluidTable.h"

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

// Delete with no record selected.
inline constexpr const char *SelectRecordToDelete = "Выберите запись, которую нужно удалить.";

// The window's caption, before the table's path.
inline constexpr const char *WindowCaptionText = "Теплофизические свойства пластовых флюидов";

// The question on closing with unsaved changes.
inline constexpr const char *SaveChangesQuestion = "Сохранить изменения в таблице?";

// The title's mark of a table that Save would refuse as write-protected.
inline constexpr const char *ReadOnlyMark = " (только чтение)";

// What each answer to the question about a file changed by another program
// does, after the fact.
inline constexpr const char *ChangedOnDiskAnswers =
    "Записать — записать таблицу поверх него.\n"
    "Перечитать — прочитать таблицу из файла заново: несохранённые правки уйдут из таблицы, "
    "но Ctrl+Z вернёт их.\n"
    "Отмена — ничего не записывать: файл останется как есть, а правки — в таблице.";
