#pragma once

#include <QDialog>
#include <QVector>
#include <functional>

#include "core/documents/courseware_file.h"
#include "core/system/result.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollArea;

namespace morvelo::app {

// The courseware import dialog "从Vornel课件导入": opens a courseware file,
// shows its pages as a grid of thumbnails (five to a row, 155 x 170 apart,
// each 145 x 145 with a titled radio button), and imports the checked page
// through `import_page`, which builds the new canvas and replays the page.
class CoursewareImportDialog : public QDialog {
  Q_OBJECT

 public:
  struct Links {
    // Builds the canvas for `page` (already parsed) and replays it. A
    // failure leaves the current canvas as it was.
    std::function<Status(CoursewarePage& page)> import_page;
    // Asks for a courseware file; empty when the user cancelled. The default
    // is ChooseCoursewareFile.
    std::function<QString(QWidget* parent)> choose_file;
  };

  CoursewareImportDialog(QWidget* parent, Links links);
  ~CoursewareImportDialog() override;

  // Loads the file and fills the page grid; false for a missing file or one
  // that cannot be read (the reason is shown).
  bool OpenCourseware(const QString& file_name);
  // The open button.
  void ChooseAndOpenFile();
  // "开始导入": imports the first checked page, then closes with OK.
  void ImportSelectedPage();
  // Whether the radio button of page `number` (decimal text) is checked.
  bool IsPageSelected(const QString& number) const;

  QPushButton* OpenButton() const { return m_open; }
  QPushButton* ImportButton() const { return m_import; }
  QWidget* PageGrid() const { return m_master; }
  QProgressBar* ProgressBar() const { return m_progress; }
  const QVector<QLabel*>& Thumbnails() const { return m_thumbnails; }
  const QVector<QRadioButton*>& PageButtons() const { return m_page_buttons; }
  CoursewareFile& Courseware() { return m_courseware; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void LayoutPageList(int page_count);
  void AddPageThumbnail(const std::vector<uint8_t>& picture, const QString& title, int number);

  Links m_links;
  CoursewareFile m_courseware;
  QScrollArea* m_scroll_area;
  QWidget* m_master;
  QPushButton* m_open;
  QPushButton* m_import;
  QProgressBar* m_progress;
  QVector<QLabel*> m_thumbnails;
  QVector<QRadioButton*> m_page_buttons;
};

// The picture shown for a page without a (readable) thumbnail.
QPixmap DefaultPagePicture();

// Decodes a thumbnail by its content (any format Qt reads, PNG included) and
// scales it down, never up, to fit `size` x `size`. Null when undecodable.
QPixmap LoadThumbnail(const std::vector<uint8_t>& picture, int size);

}  // namespace morvelo::app
