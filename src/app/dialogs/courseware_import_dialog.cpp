/*
 * Lets the user open a courseware file, lists its pages as a grid of thumbnails with radio buttons
 * inside a scroll area, and imports one checked page through the caller's import_page link.
 * OpenCourseware loads the file, then parses it page by page, adding a thumbnail, a radio button
 * and a separator line for each page while a progress window and a progress bar track the work.
 * Every page widget carries the object name "pageItem", which is how a later open finds and
 * deletes the previous grid. ImportSelectedPage reads the checked button back through each radio
 * button's "Hint" property.
 */
#include "app/dialogs/courseware_import_dialog.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include "app/application.h"
#include "app/dialogs/file_dialogs.h"
#include "app/message_box.h"
#include "app/progress_window.h"

namespace morvelo::app {

namespace {

// Grid geometry in pixels: each cell is 145 square, cells start 155 apart across and 170 apart
// down, which leaves room under each thumbnail for its radio button.
constexpr int kThumbnailSize = 145;
constexpr int kColumnPitch = 155;
constexpr int kRowPitch = 170;
constexpr int kPagesPerRow = 5;

// QElapsedTimer::elapsed gives milliseconds; FormatElapsedSeconds turns them into the text used in
// the progress messages.
QString Elapsed(const QElapsedTimer& clock) {
  return QString::fromStdString(FormatElapsedSeconds(clock.elapsed()));
}

}  // namespace

QPixmap DefaultPagePicture() {
  QPixmap picture(kThumbnailSize, kThumbnailSize);
  picture.fill(QColor(250, 250, 250));
  QPainter painter(&picture);
  painter.setPen(QColor(200, 200, 200));
  // Drawing the rectangle to size - 1 keeps its one-pixel border inside the 145 x 145 picture.
  painter.drawRect(0, 0, kThumbnailSize - 1, kThumbnailSize - 1);
  painter.setPen(QColor(160, 160, 160));
  painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("Vornel"));
  return picture;
}

QPixmap LoadThumbnail(const std::vector<uint8_t>& picture, int size) {
  if (picture.empty()) return QPixmap();
  // The bytes are copied into a QByteArray so QImageReader can read them from a buffer and detect
  // the format by content rather than by file name.
  QByteArray bytes(reinterpret_cast<const char*>(picture.data()), qsizetype(picture.size()));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  // Thumbnails are small; refuse a picture that claims to be huge.
  reader.setAllocationLimit(64);
  QImage image = reader.read();
  if (image.isNull()) return QPixmap();
  // Only oversized pictures are scaled, keeping the aspect ratio: a 290 x 200 picture becomes 145
  // x 100, while a 100 x 80 one keeps its size.
  if (image.width() > size || image.height() > size) {
    image = image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  return QPixmap::fromImage(image);
}

CoursewareImportDialog::CoursewareImportDialog(QWidget* parent, Links links)
    : QDialog(parent), m_links(std::move(links)) {
  setObjectName("coursewareImportDialog");
  setWindowTitle(QString::fromUtf8(kApplicationTitle));
  setFixedSize(842, 560);
  auto* heading = new QLabel(QStringLiteral("从Vornel课件导入"), this);
  heading->setGeometry(12, 8, 400, 22);
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);

  m_scroll_area = new QScrollArea(this);
  m_scroll_area->setObjectName("pageScrollArea");
  m_scroll_area->setGeometry(8, 36, 826, 470);
  m_scroll_area->setWidgetResizable(false);
  // The filter on the viewport lets eventFilter replace the scroll area's own wheel scrolling.
  m_scroll_area->viewport()->installEventFilter(this);
  m_master = new QWidget;
  m_master->setObjectName("pageGrid");
  // LayoutPageList later sets the height from the page count; the width here is kept for every
  // later layout.
  m_master->resize(m_scroll_area->width() - 35, 440);
  m_scroll_area->setWidget(m_master);

  m_open = new QPushButton(QStringLiteral("打开Vornel课件..."), m_master);
  m_open->setObjectName("openButton");
  m_open->setGeometry((m_master->width() - 160) / 2, 200, 160, 32);
  connect(m_open, &QPushButton::clicked, this, &CoursewareImportDialog::ChooseAndOpenFile);

  m_progress = new QProgressBar(this);
  m_progress->setObjectName("progressBar");
  m_progress->setGeometry(8, 520, 500, 20);
  m_progress->hide();
  m_import = new QPushButton(QStringLiteral("开始导入"), this);
  m_import->setObjectName("importButton");
  m_import->setGeometry(630, 516, 96, 30);
  m_import->setAutoDefault(false);
  connect(m_import, &QPushButton::clicked, this, &CoursewareImportDialog::ImportSelectedPage);
  auto* close_button = new QPushButton(QStringLiteral("取消"), this);
  close_button->setObjectName("closeButton");
  close_button->setGeometry(736, 516, 96, 30);
  close_button->setAutoDefault(false);
  connect(close_button, &QPushButton::clicked, this, &QDialog::reject);
}

// The loaded pages are cleared when the dialog goes, as they are before each new open.
CoursewareImportDialog::~CoursewareImportDialog() { m_courseware.ClearPages(); }

void CoursewareImportDialog::ChooseAndOpenFile() {
  // A caller can supply choose_file; otherwise the shared courseware file dialog asks.
  // processEvents lets the closed file dialog go away before the busy work starts.
  const QString name = m_links.choose_file ? m_links.choose_file(this) : ChooseCoursewareFile(this);
  QApplication::processEvents();
  if (name.isEmpty()) return;
  const QCursor saved = cursor();
  // The busy cursor and the disabled import button cover the whole open, which calls processEvents
  // itself, so the import button cannot be clicked while pages are half parsed.
  QApplication::setOverrideCursor(Qt::BusyCursor);
  m_import->setEnabled(false);
  // OpenCourseware hides the open button once the file has loaded, so the button stays visible
  // only when the file is missing or cannot be read.
  if (OpenCourseware(name)) m_open->hide();
  QApplication::restoreOverrideCursor();
  m_import->setEnabled(true);
}

bool CoursewareImportDialog::OpenCourseware(const QString& file_name) {
  // A missing file returns false with no message and leaves the previous grid untouched.
  if (!QFileInfo::exists(file_name)) return false;
  // Everything from an earlier open goes first: the pages, every widget named "pageItem"
  // (thumbnails, radio buttons and lines) and the vectors that pointed at them.
  m_courseware.ClearPages();
  qDeleteAll(m_master->findChildren<QWidget*>(QStringLiteral("pageItem")));
  m_thumbnails.clear();
  m_page_buttons.clear();
  SetProgressWindow(ProgressWindowMode::Show, QStringLiteral("正在打开,请稍后..."));
  QApplication::processEvents();
  // finish closes the progress window and hides the bar; every exit path after this point calls it
  // once.
  auto finish = [this] {
    SetProgressWindow(ProgressWindowMode::Close, QStringLiteral("正在缓冲，请稍后..."));
    m_progress->hide();
  };
  Result<int> loaded = m_courseware.LoadFromFile(file_name.toStdString());
  if (!loaded.ok()) {
    finish();
    ShowMessage(this, QString::fromStdString(loaded.error().message), QMessageBox::Ok,
                QMessageBox::Warning);
    return false;
  }
  const int page_count = int(m_courseware.Pages.size());
  // The maximum is at least 1 so an empty courseware does not give a 0..0 range, which
  // QProgressBar draws as a busy indicator.
  m_progress->setRange(0, std::max(1, page_count));
  m_progress->setValue(0);
  m_progress->show();
  QElapsedTimer clock;
  clock.start();
  m_open->hide();
  // The grid is sized for all pages before any is added, so the scroll range is already right
  // while the thumbnails appear one by one.
  LayoutPageList(page_count);
  // Pages are numbered from 1, matching the radio buttons' tooltips and "Hint" values; Pages is
  // indexed with i - 1.
  for (int i = 1; i <= page_count; ++i) {
    SetProgressWindow(ProgressWindowMode::Show, QStringLiteral("正在解压(%1),已用时").arg(i) +
                                                    Elapsed(clock) + QStringLiteral("s,请稍后..."));
    m_progress->setValue(i);
    CoursewarePage& page = m_courseware.Pages[size_t(i - 1)];
    Result<size_t> parsed = page.ParsePage();
    if (!parsed.ok()) {
      // A damaged page ends the opening; the pages shown so far stay.
      finish();
      ShowMessage(this, QString::fromStdString(parsed.error().message), QMessageBox::Ok,
                  QMessageBox::Warning);
      return false;
    }
    AddPageThumbnail(page.ThumbnailBlock, QString::fromStdString(page.PageNameUtf8()), i);
    // Processing events after each page shows the new thumbnail and the progress before the next
    // parse starts.
    QApplication::processEvents();
  }
  finish();
  return true;
}

void CoursewareImportDialog::LayoutPageList(int page_count) {
  // The height is one row for each full five pages plus one more row: 7 pages give 2 + 170 * 1 +
  // 170 = 342 pixels.
  m_master->resize(m_scroll_area->width() - 35,
                   2 + kRowPitch * (page_count / kPagesPerRow) + kRowPitch);
}

void CoursewareImportDialog::AddPageThumbnail(const std::vector<uint8_t>& picture,
                                              const QString& title, int number) {
  // Page 7, for example, falls in column 1 and row 1, so its thumbnail starts at (157, 172) and
  // its radio button at (162, 319).
  const int column = (number - 1) % kPagesPerRow;
  const int row = (number - 1) / kPagesPerRow;
  const int left = 2 + kColumnPitch * column;
  const int top = 2 + kRowPitch * row;
  auto* image = new QLabel(m_master);
  image->setObjectName(QStringLiteral("pageItem"));
  image->setGeometry(left, top, kThumbnailSize, kThumbnailSize);
  image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  QPixmap thumbnail = LoadThumbnail(picture, kThumbnailSize);
  image->setPixmap(thumbnail.isNull() ? DefaultPagePicture() : thumbnail);
  // The "DefaultPicture" property records whether the placeholder stands in for the page's own
  // thumbnail.
  image->setProperty("DefaultPicture", thumbnail.isNull());
  image->show();
  m_thumbnails.push_back(image);

  auto* radio = new QRadioButton(title, m_master);
  radio->setObjectName(QStringLiteral("pageItem"));
  QFont bold = radio->font();
  bold.setBold(true);
  radio->setFont(bold);
  radio->setCursor(Qt::PointingHandCursor);
  radio->setToolTip(QString::number(number));
  // IsPageSelected matches on this property, not on the tooltip.
  radio->setProperty("Hint", QString::number(number));
  radio->move(left + 5, top + 147);
  radio->resize(kThumbnailSize - 5, radio->sizeHint().height());
  // Only page 1 starts checked; the radio buttons share the grid as parent, so Qt's auto-exclusive
  // behaviour keeps at most one of them checked.
  radio->setChecked(number == 1);
  radio->show();
  m_page_buttons.push_back(radio);

  auto* line = new QFrame(m_master);
  line->setObjectName(QStringLiteral("pageItem"));
  line->setFrameStyle(QFrame::HLine | QFrame::Plain);
  // The line's y comes from the radio button's real height, so it sits just under the button and
  // spans the grid's width.
  line->setGeometry(1, top + radio->height() + 149, m_scroll_area->width() - 35, 1);
  line->show();
}

bool CoursewareImportDialog::IsPageSelected(const QString& number) const {
  for (QRadioButton* radio : m_page_buttons) {
    if (radio->property("Hint").toString() == number && radio->isChecked()) return true;
  }
  return false;
}

void CoursewareImportDialog::ImportSelectedPage() {
  QElapsedTimer clock;
  clock.start();
  const int page_count = int(m_courseware.Pages.size());
  // Pages are walked in order and the break after a successful import means only the first checked
  // page is imported.
  for (int i = 1; i <= page_count; ++i) {
    if (!IsPageSelected(QString::number(i))) continue;
    SetProgressWindow(ProgressWindowMode::Show, QStringLiteral("正在导入(%1),已用时").arg(i) +
                                                    Elapsed(clock) + QStringLiteral("s,请稍后..."));
    Status imported =
        m_links.import_page ? m_links.import_page(m_courseware.Pages[size_t(i - 1)]) : Status();
    QApplication::processEvents();
    if (!imported.ok()) {
      // On a failed import the dialog stays open after the warning.
      SetProgressWindow(ProgressWindowMode::Close, QStringLiteral("正在缓冲，请稍后..."));
      // The current canvas is kept; another page may still be chosen.
      ShowMessage(this, QString::fromStdString(imported.error().message), QMessageBox::Ok,
                  QMessageBox::Warning);
      return;
    }
    break;
  }
  SetProgressWindow(ProgressWindowMode::Close, QStringLiteral("正在缓冲，请稍后..."));
  accept();
}

bool CoursewareImportDialog::eventFilter(QObject* watched, QEvent* event) {
  // Each wheel event over the viewport moves the scroll bar 25 pixels whatever the size of the
  // delta: scrolling up stops at 0, and scrolling down is bounded by the scroll bar's own maximum.
  // Returning true keeps the scroll area from scrolling as well.
  if (watched == m_scroll_area->viewport() && event->type() == QEvent::Wheel) {
    QScrollBar* bar = m_scroll_area->verticalScrollBar();
    const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
    bar->setValue(delta > 0 ? std::max(0, bar->value() - 25) : bar->value() + 25);
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace morvelo::app
