// The main window: its bars and controls, the layout, the list reset, the fields and the
// file list's rows, drops and closing.
#include "main_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <climits>
#include <cstdint>

#include "clock.h"
#include "files.h"
#include "formats.h"
#include "identity.h"
#include "keyboard.h"
#include "settings.h"
#include "text_room.h"
#include "text_table.h"
#include "ui_text.h"

namespace {

QString MenuText(const char* key) {
  return Text(GetText("Menu", key));
}

// An item of a menu: its text key, the accelerator text shown after it and its icon; a null
// key is a separator.
struct MenuItem {
  const char* key;
  const char* accelerator;
  const char* icon;
};

struct MenuDefinition {
  const char* key;
  std::vector<MenuItem> items;
};

constexpr MenuItem kSeparator = {nullptr, nullptr, nullptr};

const std::vector<MenuDefinition>& Menus() {
  static const std::vector<MenuDefinition> menus = {
      {"File",
       {{"New", "Ctrl+N", "New"},
        kSeparator,
        {"Select Input Files", nullptr, "Add"},
        {"Select Output Folder", nullptr, "OutFolder"},
        kSeparator,
        {"Import Input Files", nullptr, "ImportFiles"},
        {"Export Input Files", nullptr, "ExportFiles"},
        kSeparator,
        {"Exit", "Alt+X", "Exit"}}},
      {"Edit",
       {{"Copy", "Ctrl+C", "Copy"},
        {"Delete", "Ctrl+Del", "Delete"},
        kSeparator,
        {"Select All", "Ctrl+A", "SelectAll"}}},
      {"Converter",
       {{"Convert", "F5", "Convert"},
        kSeparator,
        {"Custom Converter", nullptr, "CustomConverter"},
        kSeparator,
        {"Preferences", nullptr, "Preferences"}}},
      {"Help",
       {{"Manual", "F1", "Help"},
        kSeparator,
        {"Send Feedback", nullptr, "Email"},
        {"Visit Homepage", nullptr, "Web"},
        {"Check For New Version", nullptr, "Updates"},
        kSeparator,
        {"About", nullptr, "About"}}},
  };
  return menus;
}

const std::vector<MenuItem>& FileListMenuItems() {
  static const std::vector<MenuItem> items = {{"Copy", "Ctrl+C", "Copy"},
                                              {"Delete", "Ctrl+Del", "Delete"},
                                              kSeparator,
                                              {"Select All", "Ctrl+A", "SelectAll"}};
  return items;
}

// A toolbar button: its icon and the command its tooltip names; a null icon is a separator.
struct ToolbarButton {
  const char* icon;
  const char* command;
};

constexpr ToolbarButton kToolbar[] = {
    {"New", "New"},
    {"Add", "Select Input Files"},
    {"OutFolder", "Select Output Folder"},
    {nullptr, nullptr},
    {"Preferences", "Preferences"},
    {nullptr, nullptr},
    {"Convert", "Convert"},
    {nullptr, nullptr},
    {"Help", "Manual"},
    {"Email", "Send Feedback"},
    {"Web", "Visit Homepage"},
    {"Updates", "Check For New Version"},
};

// Shortcuts of the whole window.
struct WindowShortcut {
  const char* keys;
  const char* command;
};

constexpr WindowShortcut kWindowShortcuts[] = {{"Ctrl+N", "New"},
                                               {"Alt+X", "Exit"},
                                               {"F5", "Convert"},
                                               {"F1", "Manual"},
                                               {"Ctrl+O", "Select Input Files"},
                                               {"Ctrl+Q", "Exit"},
                                               {"Ctrl+,", "Preferences"}};

// Shortcuts that act only while the file list has the keyboard focus.
struct ListShortcut {
  QKeyCombination keys;
  const char* command;
};

const ListShortcut kListShortcuts[] = {
    {QKeyCombination(Qt::ControlModifier, Qt::Key_C), "Copy"},
    {QKeyCombination(Qt::ControlModifier, Qt::Key_Delete), "Delete"},
    {QKeyCombination(Qt::NoModifier, Qt::Key_Delete), "Delete"},
    {QKeyCombination(Qt::KeypadModifier, Qt::Key_Delete), "Delete"},
    {QKeyCombination(Qt::ControlModifier, Qt::Key_A), "Select All"},
};

const char* ListShortcutCommand(const QKeyEvent* key) {
  for (const ListShortcut& shortcut : kListShortcuts)
    if (key->keyCombination() == shortcut.keys) return shortcut.command;
  return nullptr;
}

void Place(QWidget* widget, const Rect& rect) {
  widget->setGeometry(rect.x, rect.y, rect.width, rect.height);
}

}  // namespace

MainWindow::MainWindow(Settings& settings, ThemeImages& images, ThemeTable themes,
                       std::string themeFolder)
    : settings_(settings),
      images_(images),
      themes_(std::move(themes)),
      themeFolder_(std::move(themeFolder)) {
  setWindowTitle(Text(TitleWithVersion()));
  setAcceptDrops(true);
  layout_ = InitialMainLayout(ExtraLineHeight(font()));
  setMinimumSize(kMainWindowMinWidth, MainWindowMinHeight(layout_));
  BuildMenus();
  BuildToolbar();
  auto* status = new QLabel(this);
  status->setObjectName("statusText");
  statusBar()->addWidget(status, 1);
  statusBar()->setSizeGripEnabled(true);
  BuildControls();
  BuildSideButtons();
  BindShortcuts();
  PlaceOnScreen();
}

void MainWindow::PlaceOnScreen() {
  WindowSettings& stored = settings_.Window;
  // The middle of the stored geometry picks the screen; the file may hold any numbers.
  const auto middle = [](int32_t start, int32_t length, int minimum) {
    const int64_t point = int64_t{start} + std::max(length, minimum) / 2;
    return static_cast<int>(std::clamp<int64_t>(point, INT_MIN, INT_MAX));
  };
  const QPoint centre(middle(stored.X, stored.Width, kMainWindowMinWidth),
                      middle(stored.Y, stored.Height, kMainWindowMinHeight));
  const QScreen* screen = QGuiApplication::screenAt(centre);
  // A place stored on a screen that is no longer attached would open the window out of sight.
  const bool detached = !screen;
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) {
    resize(stored.Width, stored.Height);
    move(stored.X, stored.Y);
    return;
  }
  const QRect area = screen->availableGeometry();
  const Rect place = FitWindowOnScreen({area.x(), area.y(), area.width(), area.height()},
                                       {stored.X, stored.Y, stored.Width, stored.Height}, detached);
  resize(place.width, place.height);
  move(place.x, place.y);
  // A size larger than the screen is not kept, even when the window closes in a state that
  // stores nothing of its own (maximized, minimized).
  stored.Width = std::min(stored.Width, area.width());
  stored.Height = std::min(stored.Height, area.height());
}

// Where the window system frames its windows from the start, the frame counts; elsewhere the
// frame comes later and only the inner window was fitted.
void MainWindow::KeepFrameOnScreen() {
  if (!screen()) return;
  const QRect area = screen()->availableGeometry();
  const QRect frame = frameGeometry(), inner = geometry();
  frameKeptOnScreen_ = frame != inner;
  const QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(),
                         frame.right() - inner.right(), frame.bottom() - inner.bottom());
  const QRect room = area.marginsRemoved(margins);
  settings_.Window.Width = std::min(settings_.Window.Width, room.width());
  settings_.Window.Height = std::min(settings_.Window.Height, room.height());
  if (isMaximized() || isMinimized() || area.contains(frame)) return;
  const Rect place =
      FitWindowOnScreen({room.x(), room.y(), room.width(), room.height()},
                        {inner.x(), inner.y(), inner.width(), inner.height()}, false);
  resize(place.width, place.height);
  move(place.x - margins.left(), place.y - margins.top());
}

void MainWindow::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  if (!frameKeptOnScreen_ && isVisible() && frameGeometry() != geometry()) KeepFrameOnScreen();
}

void MainWindow::BuildMenus() {
  menuBar()->clear();
  // Alt and a menu's underlined letter open it; in an open menu an item's letter runs it.
  QString takenByMenus;
  for (const MenuDefinition& definition : Menus()) {
    QMenu* menu = menuBar()->addMenu(WithMnemonic(MenuText(definition.key), takenByMenus));
    QString takenByItems;
    for (const MenuItem& item : definition.items) {
      if (!item.key) {
        menu->addSeparator();
        continue;
      }
      // The accelerator is only shown: the window binds its own shortcuts.
      QString text = WithMnemonic(MenuText(item.key), takenByItems);
      if (item.accelerator) text += "\t" + QString(item.accelerator);
      const std::string key = item.key;
      menu->addAction(images_.MenuIcon(item.icon), text, this, [this, key] { RunCommand(key); });
    }
  }
  delete fileListMenu_;
  fileListMenu_ = new QMenu(this);
  for (const MenuItem& item : FileListMenuItems()) {
    if (!item.key) {
      fileListMenu_->addSeparator();
      continue;
    }
    const std::string key = item.key;
    fileListMenu_->addAction(images_.MenuIcon(item.icon),
                             MenuText(item.key) + "\t" + QString(item.accelerator), this,
                             [this, key] { RunCommand(key); });
  }
}

void MainWindow::BuildToolbar() {
  if (!toolbar_) {
    toolbar_ = addToolBar(QString());
    toolbar_->setMovable(false);
    toolbar_->setFloatable(false);
    toolbar_->setContextMenuPolicy(Qt::PreventContextMenu);
  }
  toolbar_->clear();
  const int size = IconPixelSize(settings_.Interface.UISize);
  toolbar_->setIconSize(QSize(size, size));
  for (const ToolbarButton& button : kToolbar) {
    if (!button.icon) {
      toolbar_->addSeparator();
      continue;
    }
    const std::string command = button.command;
    QAction* action = toolbar_->addAction(images_.ToolbarIcon(button.icon), QString(), this,
                                          [this, command] { RunCommand(command); });
    action->setToolTip(MenuText(button.command));
  }
}

void MainWindow::BuildSideButtons() {
  struct SideButton {
    QToolBar*& bar;
    const char* icon;
    const char* command;
    Rect place;
  };
  const SideButton buttons[] = {
      {outputFolderButton_, "OutFolder", "Select Output Folder", layout_.outputFolderButton},
      {optionsButton_, "OutFormat", "Output Format Options", layout_.optionsButton},
  };
  for (const SideButton& side : buttons) {
    QRect place(side.place.x, side.place.y, side.place.width, side.place.height);
    if (side.bar) {
      place = side.bar->geometry();
      delete side.bar;
    }
    // Placed freely in the panel: no handle, no frame line, no part in a layout.
    side.bar = new QToolBar(panel_);
    side.bar->setMovable(false);
    side.bar->setFloatable(false);
    side.bar->setIconSize(QSize(16, 16));
    side.bar->setStyleSheet("QToolBar { border: 0px; padding: 0px; spacing: 0px; }");
    const std::string command = side.command;
    QAction* action = side.bar->addAction(images_.MenuIcon(side.icon), QString(), this,
                                          [this, command] { RunCommand(command); });
    action->setToolTip(MenuText(side.command));
    // In the Tab order after the field each belongs to, pressed with Space or Enter.
    auto* button = static_cast<QAbstractButton*>(side.bar->widgetForAction(action));
    button->setFocusPolicy(Qt::StrongFocus);
    PressOnEnter(button);
    side.bar->setGeometry(place);
    side.bar->show();
  }
  setTabOrder(outputFolderField_,
              outputFolderButton_->widgetForAction(outputFolderButton_->actions().front()));
  setTabOrder(outputFolderButton_->widgetForAction(outputFolderButton_->actions().front()),
              outputFormatField_);
  setTabOrder(outputFormatField_,
              optionsButton_->widgetForAction(optionsButton_->actions().front()));
}

void MainWindow::BuildControls() {
  auto* central = new QWidget(this);
  setCentralWidget(central);
  central->installEventFilter(this);
  panel_ = new QWidget(central);
  Place(panel_, Rect{0, 0, 510, 200});

  fileList_ = new QTreeWidget(panel_);
  fileList_->setColumnCount(1);
  fileList_->setHeaderLabels({Text("General", "Filename")});
  fileList_->setRootIsDecorated(false);
  fileList_->setUniformRowHeights(true);
  fileList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  fileList_->setSelectionBehavior(QAbstractItemView::SelectRows);
  fileList_->setContextMenuPolicy(Qt::CustomContextMenu);
  fileList_->header()->setStretchLastSection(false);
  fileList_->installEventFilter(this);
  fileList_->viewport()->installEventFilter(this);
  connect(fileList_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    if (!fileList_->selectedItems().isEmpty())
      fileListMenu_->popup(fileList_->viewport()->mapToGlobal(at));
  });

  outputFolderLabel_ = new QLabel(Text("General", "Output Folder"), panel_);
  outputFolderField_ = new QComboBox(panel_);
  outputFolderField_->setEditable(false);
  connect(outputFolderField_, &QComboBox::activated, this,
          [this] { list_.OutputFolder = outputFolderField_->currentText().toStdString(); });
  outputFormatLabel_ = new QLabel(Text("General", "Output Format"), panel_);
  // The field below overlaps the bottom of each label's box: the text keeps to its top.
  for (QLabel* label : {outputFolderLabel_, outputFormatLabel_})
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  outputFormatField_ = new QComboBox(panel_);
  outputFormatField_->setEditable(false);
  connect(outputFormatField_, &QComboBox::currentIndexChanged, this, [this](int index) {
    const int format = outputFormatField_->itemData(index).toInt();
    if (index >= 0 && format >= 0 && format < static_cast<int>(OutputExtensions().size()))
      settings_.Output.Format = OutputExtensions()[static_cast<size_t>(format)];
  });

  convertButton_ = new QToolButton(panel_);
  convertButton_->setIconSize(QSize(64, 64));
  connect(convertButton_, &QToolButton::clicked, this, [this] { RunCommand("Convert"); });

  PlaceControls();
  RefreshControlImages();
}

void MainWindow::PlaceControls() {
  Place(fileList_, layout_.fileList);
  fileList_->setColumnWidth(0, layout_.fileListColumn);
  Place(outputFolderLabel_, layout_.outputFolderLabel);
  Place(outputFolderField_, layout_.outputFolderField);
  Place(outputFormatLabel_, layout_.outputFormatLabel);
  Place(outputFormatField_, layout_.outputFormatField);
  Place(convertButton_, layout_.convertButton);
  // The side buttons are made after the other controls, in their places.
  if (outputFolderButton_) Place(outputFolderButton_, layout_.outputFolderButton);
  if (optionsButton_) Place(optionsButton_, layout_.optionsButton);
}

void MainWindow::BindShortcuts() {
  for (const WindowShortcut& shortcut : kWindowShortcuts) {
    const std::string command = shortcut.command;
    auto* bound = new QShortcut(QKeySequence(shortcut.keys), this);
    bound->setContext(Qt::WindowShortcut);
    connect(bound, &QShortcut::activated, this, [this, command] { RunCommand(command); });
  }
}

void MainWindow::RefreshControlImages() {
  convertButton_->setIcon(QIcon(images_.Button("Convert")));
  for (int i = 0; i < outputFolderField_->count(); ++i)
    outputFolderField_->setItemIcon(i, images_.MenuIcon("FavFolder"));
  for (int i = 0; i < outputFormatField_->count(); ++i)
    outputFormatField_->setItemIcon(i, images_.MenuIcon("New"));
}

void MainWindow::FinishMainWindowSetup() {
  if (settings_.Window.IsMaximized) setWindowState(windowState() | Qt::WindowMaximized);
  if (settings_.File.RecentOutFolders.empty())
    outputFolderField_->addItem(images_.MenuIcon("FavFolder"), QString());
  FillOutputFormats();
  NewList();
  show();
  KeepFrameOnScreen();
  LayoutMainWindow();
}

void MainWindow::LayoutMainWindow() {
  if (!optionsButton_) return;  // still being built
  QWidget* central = centralWidget();
  layout_ = ResizeMainLayout(layout_, central->width(), central->height(), toolbar_->height());
  // The panel lies just below the toolbar, where the central area begins.
  Place(panel_, Rect{layout_.panel.x, 0, layout_.panel.width, layout_.panel.height});
  PlaceControls();
  update();
}

void MainWindow::ApplyUiChanges(int uiRefreshRequest) {
  if (uiRefreshRequest == 1 || uiRefreshRequest == 2) {
    // The toolbar's own pictures at the new size first, so icons a theme lacks do not stay
    // at the old one.
    ThemeImages builtIn;
    LoadBuiltInImages(builtIn, settings_.Interface.UISize);
    images_.toolbarIcons = builtIn.toolbarIcons;
    const bool wholeTheme = uiRefreshRequest == 1;
    LoadThemeImages(images_, settings_, themeFolder_, themes_, wholeTheme, wholeTheme, true);
    if (wholeTheme) {
      BuildMenus();
      BuildSideButtons();
      RefreshControlImages();
    }
    BuildToolbar();
    LayoutMainWindow();
  }
  const int format = OutputExtensionIndex(settings_.Output.Format);
  if (format >= 0) outputFormatField_->setCurrentIndex(format);
  int folders = 0;
  for (int i = 0; i < settings_.Advanced.OutFoldersNumber; ++i)
    if (!RecentListAt(settings_.File.RecentOutFolders, i).empty()) ++folders;
  if (outputFolderField_->count() != folders) RefreshOutputFolderList();
}

void MainWindow::FillOutputFormats() {
  // Filling the field is no choice of the user's: its binding must not store the entries as
  // they are added, nor the one selected.
  const QSignalBlocker quiet(outputFormatField_);
  outputFormatField_->clear();
  const std::vector<std::string>& extensions = OutputExtensions();
  int selected = 0;
  for (size_t i = 0; i < extensions.size(); ++i) {
    outputFormatField_->addItem(images_.MenuIcon("New"), Text(OutputFormatLabel(extensions[i])),
                                static_cast<int>(i));
    if (extensions[i] == settings_.Output.Format) selected = static_cast<int>(i);
  }
  outputFormatField_->setCurrentIndex(selected);
}

void MainWindow::NewList() {
  RefreshOutputFolderList();
  ResetInputList(list_);
  list_.acceptedExtensions = InputList::AcceptedExtensions();
  counters_.counter = 1;
  counters_.randomNumber = RandomInt(1, 99999);
  preferencesStartSection_ = 0;
  fileList_->clear();
  outputFolderField_->setCurrentIndex(-1);
  ShowStatus(GetText("General", "Ready"));
  fileList_->setFocus();
}

void MainWindow::ShowStatus(const std::string& text) {
  if (auto* label = statusBar()->findChild<QLabel*>("statusText")) label->setText(Text(text));
}

QString MainWindow::statusText() const {
  auto* label = statusBar()->findChild<QLabel*>("statusText");
  return label ? label->text() : QString();
}

void MainWindow::AppendRow(const std::string& path) {
  auto* row = new QTreeWidgetItem(fileList_);
  row->setText(0, Text(path));
}

bool MainWindow::OfferInputFile(const std::string& path) {
  if (!AddInputFile(list_, path)) return false;
  AppendRow(path);
  ChooseOutputFolderFor(path);
  return true;
}

void MainWindow::AddRows(std::vector<InputEntry> entries) {
  // One insertion for the whole batch: a big import would otherwise redraw row by row.
  QList<QTreeWidgetItem*> rows;
  std::string first;
  for (InputEntry& entry : entries) {
    if (list_.table.Contains(entry.path)) continue;
    rows.append(new QTreeWidgetItem(QStringList{Text(entry.path)}));
    if (first.empty()) first = entry.path;
    list_.table.Add(std::move(entry));
  }
  if (rows.isEmpty()) return;
  fileList_->addTopLevelItems(rows);
  ChooseOutputFolderFor(first);
  resultCount_ += static_cast<int32_t>(rows.size());
}

void MainWindow::ChooseOutputFolderFor(const std::string& path) {
  if (!outputFolderField_->currentText().isEmpty()) return;
  const std::string folder = list_.InputRoot.empty() ? FolderOf(path) : list_.InputRoot;
  AddRecentFolder(folder);
  list_.OutputFolder = folder;
  RefreshOutputFolderList();
}

bool MainWindow::AddRecentFolder(const std::string& folder) {
  if (folder.empty()) return false;
  settings_.File.RecentOutFolders =
      AddToRecentList(settings_.File.RecentOutFolders, folder, settings_.Advanced.OutFoldersNumber);
  return true;
}

void MainWindow::RefreshOutputFolderList() {
  const std::string& history = settings_.File.RecentOutFolders;
  if (history.empty()) return;
  outputFolderField_->clear();
  int selected = 0;
  for (int i = 0; i < settings_.Advanced.OutFoldersNumber; ++i) {
    const std::string folder = RecentListAt(history, i);
    if (folder.empty()) continue;
    outputFolderField_->insertItem(i, images_.MenuIcon("FavFolder"), Text(folder));
    if (folder == list_.OutputFolder) selected = outputFolderField_->count() - 1;
  }
  outputFolderField_->setCurrentIndex(outputFolderField_->count() > 0 ? selected : -1);
}

void MainWindow::HandleDrop(const std::vector<std::string>& paths) {
  resultCount_ = 0;
  for (std::string path : paths) {
    if (IsFolder(path)) {
      path = WithTrailingSlash(path);
      list_.InputRoot = path;
      RunFolderImport();
    }
    OfferInputFile(path);
    QApplication::processEvents(QEventLoop::AllEvents, 2);
  }
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
  }
}

void MainWindow::dropEvent(QDropEvent* event) {
  std::vector<std::string> paths;
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
  if (paths.empty()) return;
  event->setDropAction(Qt::CopyAction);
  event->accept();
  // The drag ends first: a folder import opens its progress window, which must not run
  // inside the drop of another program's drag.
  QTimer::singleShot(0, this, [this, paths] { HandleDrop(paths); });
}

bool MainWindow::FileListHasFocus() const {
  return focusWidget() == fileList_;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // Called for the central area's children while they are being made, before fileList_ is.
  if (!fileList_) return QMainWindow::eventFilter(watched, event);
  if (watched == centralWidget() && event->type() == QEvent::Resize) {
    LayoutMainWindow();
  } else if (watched == fileList_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    SelectInputFiles();
    return true;
  } else if (watched == fileList_ &&
             (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
    // The list's own Ctrl+A and Ctrl+C give way to the commands of the same keys.
    const char* command = ListShortcutCommand(static_cast<QKeyEvent*>(event));
    if (!command) return false;
    event->accept();
    if (event->type() == QEvent::KeyPress) RunCommand(command);
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::StoreGeometry() {
  WindowSettings& window = settings_.Window;
  if (isMinimized()) return;
  if (isMaximized()) {
    window.IsMaximized = 1;
    return;
  }
  window.IsMaximized = 0;
  // A window dragged larger than its screen, frame included, opens no larger next time.
  const QSize area = screen() ? screen()->availableGeometry().size() : frameGeometry().size();
  window.Width = std::min(width(), area.width() - (frameGeometry().width() - width()));
  window.Height = std::min(height(), area.height() - (frameGeometry().height() - height()));
  window.X = pos().x();
  window.Y = pos().y();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (!geometryStored_) StoreGeometry();
  geometryStored_ = true;
  event->accept();
}

void MainWindow::ShowSampleContent(const std::vector<std::string>& rows,
                                   const std::string& folder) {
  for (const std::string& row : rows)
    AppendRow(row);
  if (fileList_->topLevelItemCount() > 5) fileList_->scrollToItem(fileList_->topLevelItem(5));
  outputFolderField_->addItem(images_.MenuIcon("FavFolder"), Text(folder));
  outputFolderField_->setCurrentIndex(outputFolderField_->count() - 1);
  outputFormatField_->setFocus();
  outputFolderField_->setFocus();
  convertButton_->setFocus();
}
