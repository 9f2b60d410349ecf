#include "RecordChecks.h"

#include <utility>

namespace {

WarningBoxHook &WarningBox() {
  static WarningBoxHook hook;
  return hook;
}

// The range message of each real column, 4 to 15.
constexpr const char *RangeMessages[] = {
    "Значение температуры в пласте введено неправильно.\n\nСм. Справка",
    "Значение давления насыщения введено неправильно.\n\nСм. Справка",
    "Значение газового фактора введено неправильно.\n\nСм. Справка",
    "Значение плотности нефти в СУ введено неправильно.\n\nСм. Справка",
    "Значение плотности нефти в ПУ введено неправильно.\n\nСм. Справка",
    "Значение вязкости нефти в СУ введено неправильно.\n\nСм. Справка",
    "Значение вязкости нефти при 50 °С введено неправильно.\n\nСм. Справка",
    "Значение вязкости нефти в ПУ введено неправильно.\n\nСм. Справка",
    "Значение плотности воды в СУ введено неправильно.\n\nСм. Справка",
    "Значение плотности газа в СУ введено неправильно.\n\nСм. Справка",
    "Значение объёмной доли метана введено неправильно.\n\nСм. Справка",
    "Значение объёмной доли азота введено неправильно.\n\nСм. Справка",
};

const char *RangeMessageOf(int column) { return RangeMessages[column - FirstRealColumn]; }

// The nearest doubles to these decimals, as written.
constexpr double PresenceThreshold = 1e-6;
constexpr double ViscosityThreshold = 1e-5;
constexpr double LeastViscosity = 0.1;

bool Present(double v) { return v + 1.0 >= PresenceThreshold; }
bool ViscosityPresent(double v) { return v + 1.0 > ViscosityThreshold; }
bool Supplied(double v) { return v >= 0.0; }

struct Failure {
  const char *Message;
  int Column;
};

// Returns the first failing test of record i, or a null message.
Failure FirstFailure(const FluidTable &t, int i) {
  const double Tpl = t.Tpl[i], Pnas = t.Pnas[i], GN = t.GN[i], PCY = t.PCY[i],
               PPY = t.PPY[i], MunCY = t.MunCY[i], Mun50 = t.Mun50[i],
               MunPY = t.MunPY[i], Pv = t.Pv[i], Pg = t.Pg[i], Ym = t.Ym[i],
               Ya = t.Ya[i];

  if (!Present(Tpl))
    return {"Введите температуру пласта.\n\nСм. Справка", 4};
  if (!(20 <= Tpl && Tpl <= 300))
    return {RangeMessageOf(4), 4};
  if (!Present(GN))
    return {"Введите газовый фактор.\n\nСм. Справка", 6};
  if (!(0 < GN && GN < 1000))
    return {RangeMessageOf(6), 6};
  if (!Present(Pnas))
    return {"Введите давление насыщения.\n\nСм. Справка", 5};
  if (!(1 <= Pnas && Pnas < 500))
    return {RangeMessageOf(5), 5};
  if (!Present(PCY))
    return {"Введите плотность нефти в СУ.\n\nСм. Справка", 7};
  if (!(700 < PCY && PCY < 1050))
    return {RangeMessageOf(7), 7};
  if (PPY > 0 && !(500 < PPY && PPY < 1000))
    return {RangeMessageOf(8), 8};

  if (!Supplied(MunCY) && !Supplied(Mun50) && !Supplied(MunPY))
    return {"Введите вязкость нефти в СУ.\n\nСм. Справка", 9};
  auto outOfRange = [](double v) {
    return ViscosityPresent(v) && !(LeastViscosity < v && v < 1000);
  };
  if (outOfRange(MunCY))
    return {RangeMessageOf(9), 9};
  if (outOfRange(Mun50))
    return {RangeMessageOf(10), 10};
  if (outOfRange(MunPY))
    return {RangeMessageOf(11), 11};
  if (Mun50 >= MunCY && ViscosityPresent(Mun50) && ViscosityPresent(MunCY))
    return {"Значение вязкости нефти введено неправильно.\n\nСм. Справка", 11};
  if (MunPY >= MunCY && ViscosityPresent(MunPY) && ViscosityPresent(MunCY))
    return {RangeMessageOf(9), 9};

  if (!Present(Pv))
    return {"Введите плотность воды в СУ.\n\nСм. Справка", 12};
  if (!(900 <= Pv && Pv <= 1400))
    return {RangeMessageOf(12), 12};
  if (!Present(Pg))
    return {"Введите плотность газа в СУ.\n\nСм. Справка", 13};
  if (!(0.5 < Pg && Pg < 100))
    return {RangeMessageOf(13), 13};
  if (!Present(Ym))
    return {"Введите объёмную долю метана.\n\nСм. Справка", 14};
  if (!(0 < Ym && Ym < 100))
    return {RangeMessageOf(14), 14};
  if (Ya == MissingValue)
    return {"Введите объёмную долю азота.\n\nСм. Справка", 15};
  if (!(0 < Ya && Ya < 100))
    return {RangeMessageOf(15), 15};
  return {nullptr, 0};
}

} // namespace

std::string_view RangeMessage(int column) { return RangeMessageOf(column); }

WarningBoxHook SetWarningBoxHook(WarningBoxHook hook) {
  return std::exchange(WarningBox(), std::move(hook));
}

void ShowWarning(std::string_view text) {
  if (WarningBox())
    WarningBox()(text, WarningCaption, MB_OK | MB_ICONWARNING);
}

bool CheckRecord(const FluidTable &table, int &indexInColumnOut) {
  Failure failure = FirstFailure(table, indexInColumnOut);
  if (failure.Message == nullptr)
    return false;
  ShowWarning(failure.Message);
  indexInColumnOut = failure.Column;
  return true;
}
