/*
 * Tracks whether the tablet context is open and enabled, opening it on the first enable that finds
 * a driver, and prompting through PromptHost when the driver is absent or the open fails.
 */
#include "core/drawing/tablet_switch.h"

namespace morvelo {

namespace {

constexpr char kDriverMissingQuestion[] =
    "毛笔驱动程序载入失败，请确认系统是否安装Vornel手绘板专用驱动程序。\n\n "
    "(注：毛笔字的书写需要配合Vornel专用手绘板)\n\n您是否下载?";
constexpr char kTabletOpenFailed[] =
    "毛笔字驱动程序载入失败！\n\na.请确认系统是否安装Vornel手绘板专用驱动程序？\r\rb."
    "确认Vornel手绘板是否连接在电脑上？";

}  // namespace

TabletSwitch::TabletSwitch(TabletDevice* tablet_or_null, PromptHost& prompts)
    : m_tablet(tablet_or_null), m_prompts(prompts) {}

// A disable before any open returns 0 without calling the device, so a null tablet is never used
// there; after a failed open, the next enable tries to open again.
int TabletSwitch::Enable(bool enable) {
  if (enable && (m_tablet == nullptr || !m_tablet->IsAvailable())) {
    if (m_prompts.AskYesNo(kDriverMissingQuestion, MessageIcon::Warning))
      m_prompts.OfferDriverDownload();
    return 0;
  }
  if (!enable) {
    if (!m_open) return 0;
    m_enabled = false;
    return m_tablet->Enable(false) ? 1 : 0;
  }
  if (!m_open) {
    m_open = m_tablet->Open();
    if (!m_open) {
      m_prompts.ShowNotification(kTabletOpenFailed);
      return 0;
    }
  }
  m_enabled = true;
  return m_tablet->Enable(true) ? 1 : 0;
}

}  // namespace morvelo
