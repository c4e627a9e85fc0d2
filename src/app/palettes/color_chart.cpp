#include "app/palettes/color_chart.h"

#include <QPainter>
#include <array>
#include <cmath>

namespace morvelo::app {

namespace {

constexpr int kColumns = 16;
constexpr int kRows = 15;
constexpr int kPitch = 9;

constexpr std::array<QRgb, kColumns> kStandardRow = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xF9F9F9};
constexpr std::array<QRgb, kColumns> kGreyRow = {
    0x191919, 0x333333, 0x4C4C4C, 0x5A5A5A, 0x666666, 0x737373, 0x808080, 0x8D8D8D,
    0x999999, 0xA6A6A6, 0xB2B2B2, 0xC0C0C0, 0xCCCCCC, 0xDADADA, 0xE6E6E6, 0xF3F3F3};

// The blue row as the chart's description lists it in full; its middle
// channel does not follow one rounding rule, so the listed values win over
// the derived ones.
constexpr std::array<QRgb, kColumns> kBlueRow = {
    0x000F3F, 0x00175C, 0x001E78, 0x002594, 0x002CB1, 0x0033CD, 0x003AE9, 0x0745FE,
    0x235AFF, 0x3F6FFF, 0x5C84FF, 0x789AFF, 0x94AFFE, 0xB1C4FF, 0xCDD9FE, 0xE9EFFF};
constexpr int kBlueRowIndex = 12;

// The strongest channel of the seven dark shades, then the weakest channel
// and the strongest of the nine tints, as the chart's hue rows have them.
constexpr std::array<int, 7> kShadeMax = {0x3F, 0x5C, 0x78, 0x94, 0xB1, 0xCD, 0xE9};
constexpr std::array<int, 9> kTintMin = {0x07, 0x23, 0x3F, 0x5C, 0x78, 0x94, 0xB1, 0xCD, 0xE9};
constexpr std::array<int, 9> kTintMax = {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFE, 0xFF};

// The fully saturated colour of `hue` degrees, channels as fractions 0..1.
std::array<double, 3> HueFractions(double hue) {
  const double h = std::fmod(hue, 360.0) / 60.0;
  const int sector = int(h);
  const double f = h - sector;
  switch (sector) {
    case 0:
      return {1, f, 0};
    case 1:
      return {1 - f, 1, 0};
    case 2:
      return {0, 1, f};
    case 3:
      return {0, 1 - f, 1};
    case 4:
      return {f, 0, 1};
    default:
      return {1, 0, 1 - f};
  }
}

QRgb HueSwatch(double hue, int column) {
  const std::array<double, 3> base = HueFractions(hue);
  int channel[3];
  for (int i = 0; i < 3; ++i) {
    if (column < 7) {
      channel[i] = int(std::floor(kShadeMax[column] * base[i]));
    } else {
      const int low = kTintMin[column - 7];
      const int high = kTintMax[column - 7];
      channel[i] = int(std::floor(low + (high - low) * base[i] + 0.5));
    }
  }
  return qRgb(channel[0], channel[1], channel[2]);
}

}  // namespace

QImage MakeColorChart() {
  QImage chart(kColumns * kPitch + 1, 144, QImage::Format_RGB32);
  chart.fill(kChartGridColor);
  QPainter painter(&chart);
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      QRgb color;
      if (row == 0) {
        color = kStandardRow[column];
      } else if (row == 1) {
        color = kGreyRow[column];
      } else if (row == kBlueRowIndex) {
        color = kBlueRow[column];
      } else {
        color = HueSwatch(22.5 * (row - 2), column);
      }
      painter.fillRect(column * kPitch + 1, row * kPitch + 1, 8, 8, QColor::fromRgb(color));
    }
  }
  return chart;
}

}  // namespace morvelo::app
