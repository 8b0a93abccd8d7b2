// The test driver: the program on a thread of its own, in lockstep with the test.
#include "platform/ui/test_driver.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/ui/app.h"
#include "platform/ui/core/gdi_state.h"
#include "platform/ui/core/state.h"
#include "platform/ui/core/tree.h"

namespace tavro::ui {

namespace {

// Unwinds a program that would not end when the driver closed its dialogs.
struct ProgramAborted {};

}  // namespace

// Runs a program on its own thread and lets a test drive it step by step, with one of the two
// waiting while the other runs. program_turn says whose turn it is: run_program gives the turn to
// the program and blocks, and wait gives it back. Most TestDriver actions find a control in the
// innermost modal dialog, queue input for it and call settle, which runs the program and rethrows
// its error in the test. Impl is also the Desktop's spy and view, which is how it records message
// boxes, ended dialogs and messages.
struct TestDriver::Impl : Spy, Presenter {
    platform::TestController& controller;
    std::thread thread;
    std::mutex mutex;
    std::condition_variable turn_changed;
    bool program_turn = false;
    bool finished = false;
    bool aborting = false;
    std::optional<int> result;
    std::exception_ptr error;

    std::vector<MessageBoxRecord> boxes;
    // Indexes into boxes of those not answered yet, innermost last. Indexes stay valid when boxes
    // grows and moves its records.
    std::vector<std::size_t> open_boxes;
    std::vector<EndRecord> ends;
    bool recording = false;
    std::vector<std::string> recorded_windows;
    std::vector<MessageRecord> record;

    explicit Impl(platform::TestController& c) : controller(c) {}

    // ---- the lockstep ----
    void wait() override {
        // Called on the program's thread. It hands the turn to the test and sleeps until the next
        // run_program. The abort flag is checked after waking, so the exception unwinds the
        // program from inside its own message loop.
        std::unique_lock lock(mutex);
        program_turn = false;
        turn_changed.notify_all();
        turn_changed.wait(lock, [&] { return program_turn; });
        if (aborting) throw ProgramAborted{};
    }
    // Nothing to do here, as the program goes on only when run_program gives it the turn.
    void wake() override {}
    // What a real window's view is told as well.
    Presenter* mirror = nullptr;
    // This and the following notifications are passed on to the mirror, if there is one. wait and
    // wake are not, so the mirror has no part in the lockstep.
    void created(HWND h) override {
        if (mirror != nullptr) mirror->created(h);
    }
    void changed(HWND h, std::uint32_t changes) override {
        if (mirror != nullptr) mirror->changed(h, changes);
    }
    void destroyed(HWND h) override {
        if (mirror != nullptr) mirror->destroyed(h);
    }
    void modal_begin(HWND h) override {
        if (mirror != nullptr) mirror->modal_begin(h);
    }
    void modal_end(HWND h) override {
        if (mirror != nullptr) mirror->modal_end(h);
    }
    void beep(UINT type) override {
        if (mirror != nullptr) mirror->beep(type);
    }

    // From the test's thread: the program runs until it is idle or done.
    void run_program() {
        std::unique_lock lock(mutex);
        // Before the start and after the end no thread would hand the turn back, and the wait
        // below would never return.
        if (finished || !thread.joinable()) return;
        program_turn = true;
        turn_changed.notify_all();
        turn_changed.wait(lock, [&] { return !program_turn; });
    }

    void start(std::function<void()> program) {
        if (thread.joinable()) throw StepError("the program was started already");
        Desktop& d = Desktop::get();
        d.reset();
        d.spy = this;
        d.view = this;
        // Each queued timer tick runs the program at once, so a tick's effects are complete before
        // the clock's caller goes on.
        d.external_post = [this] { run_program(); };
        {
            std::lock_guard lock(mutex);
            program_turn = false;
        }
        thread = std::thread([this, program = std::move(program)] {
            {
                std::unique_lock lock(mutex);
                // The new thread holds still until the first run_program, so the program's code
                // does not start while start is still at work.
                turn_changed.wait(lock, [&] { return program_turn; });
            }
            Desktop::get().ui_thread = std::this_thread::get_id();
            // ProgramAborted is the end that finish asked for and is dropped. Any other exception
            // must not leave the thread, which would terminate the process, so it is kept for
            // rethrow.
            try {
                program();
            } catch (const ProgramAborted&) {
            } catch (...) {
                error = std::current_exception();
            }
            // finished and the turn change under one lock, so a waiting run_program wakes to see
            // the program as done and does not give it another turn.
            std::lock_guard lock(mutex);
            finished = true;
            program_turn = false;
            turn_changed.notify_all();
        });
        run_program();
        rethrow();
    }

    void rethrow() {
        if (error) {
            auto e = error;
            // Cleared before the throw, so an error is reported to the test once and not again at
            // the next step.
            error = nullptr;
            std::rethrow_exception(e);
        }
    }

    void finish() {
        Desktop& d = Desktop::get();
        // Each round cancels the innermost dialog and lets the program react. It may open another
        // dialog in answer, such as a question about saving, hence the loop; the limit of 100
        // stops a program that keeps opening them.
        for (int attempt = 0; attempt < 100 && !finished && thread.joinable(); ++attempt) {
            if (d.modal_stack.empty()) break;
            Window* top = d.modal_stack.back();
            EndDialog(top->handle(), IDCANCEL);
            run_program();
        }
        if (!finished && thread.joinable()) {
            // Dialogs were not enough to end the program, so its next return from wait throws
            // ProgramAborted.
            aborting = true;
            run_program();
        }
        if (thread.joinable()) thread.join();
        d.external_post = nullptr;
        // The reset comes after the join, when the program's thread can no longer use the windows
        // it destroys.
        d.reset();
        d.spy = nullptr;
        d.view = nullptr;
    }

    // ---- the spy ----
    std::string name_of(HWND hwnd) const {
        // The first that applies is used: "#gone" for a handle without a window, the symbolic
        // name, a dialog's level name or else its template's name, and last the number, such as
        // "#1001" for a nameless control with id 1001.
        Window* w = window(hwnd);
        if (w == nullptr) return "#gone";
        if (!w->name.empty()) return w->name;
        if (w->dialog) return w->dialog->level_name.empty() && w->dialog->templ != nullptr ? std::string(w->dialog->templ->name)
                                                                                          : w->dialog->level_name;
        return "#" + std::to_string(w->id);
    }

    void message(HWND hwnd, UINT msg, WPARAM w, LPARAM l, bool posted) override {
        if (!recording) return;
        std::string name = name_of(hwnd);
        // An empty list of windows means that messages to every window are recorded.
        if (!recorded_windows.empty() &&
            std::find(recorded_windows.begin(), recorded_windows.end(), name) == recorded_windows.end()) {
            return;
        }
        std::string source;
        if (msg == WM_COMMAND && l != 0) source = name_of(reinterpret_cast<HWND>(l));
        // lParam points to a header that belongs to the sender and may be gone once the message is
        // handled. The sender's name and the code are therefore taken now, and the record holds
        // the code in place of the pointer.
        if (msg == WM_NOTIFY && l != 0) {
            auto* header = reinterpret_cast<const NMHDR*>(l);
            source = name_of(header->hwndFrom);
            l = static_cast<LPARAM>(header->code);
        }
        record.push_back(MessageRecord{name, msg, posted, w, l, source});
    }
    void message_box(const std::string& text, const std::string& caption, UINT type) override {
        // The index is taken before the push, so it is that of the new record. Its answer stays 0
        // while the box is open.
        open_boxes.push_back(boxes.size());
        boxes.push_back(MessageBoxRecord{text, caption, type, 0});
    }
    void message_box_answered(int answer) override {
        if (open_boxes.empty()) return;
        // Nested boxes are answered innermost first, so the answer belongs to the last open one.
        boxes[open_boxes.back()].answer = answer;
        open_boxes.pop_back();
    }
    void level_ended(const std::string& name, INT_PTR code) override { ends.push_back(EndRecord{name, code}); }
    void beep() override {}

    // ---- finding controls ----
    Window& innermost() const {
        Desktop& d = Desktop::get();
        if (d.modal_stack.empty()) throw StepError("no dialog is open");
        return *d.modal_stack.back();
    }

    Window& control(std::string_view name) const {
        Window& dialog = innermost();
        // The dialog itself can be addressed by its own name. Otherwise its direct children are
        // searched, and the first match is taken; controls of dialogs further out are not found.
        if (dialog.name == name) return dialog;
        for (Window* c : dialog.children) {
            if (c->name == name) return *c;
        }
        throw StepError("no control " + std::string(name) + " in " + name_of(dialog.handle()));
    }

    Window& reachable(std::string_view name) const {
        Window& w = control(name);
        if (!IsWindowVisible(w.handle())) throw StepError(std::string(name) + " is hidden");
        // A control inside a disabled parent cannot be used even if it is enabled itself, so the
        // whole parent chain is checked. Throwing here makes a test fail where a person could not
        // have acted either.
        for (Window* p = &w; p != nullptr; p = p->parent) {
            if (!p->enabled()) throw StepError(std::string(name) + " is disabled");
        }
        return w;
    }
};

TestDriver::TestDriver(platform::TestController& controller) : impl_(new Impl(controller)) {}

TestDriver::~TestDriver() {
    impl_->finish();
    delete impl_;
}

void TestDriver::show_in(Presenter* view) {
    // The mirror is set before the thread exists, so it misses no window and the program never
    // sees it change.
    if (impl_->thread.joinable()) throw StepError("show_in after the program was started");
    impl_->mirror = view;
}

void TestDriver::start(CWinApp& app) {
    // The result is set only if run_application returns; it stays empty if the program throws or
    // is aborted. app is captured by reference and must outlive the program's thread.
    impl_->start([this, &app] { impl_->result = run_application(app); });
}

void TestDriver::start(std::function<void()> program) { impl_->start(std::move(program)); }

bool TestDriver::finished() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->finished;
}

std::optional<int> TestDriver::result() const { return impl_->result; }

void TestDriver::settle() {
    impl_->run_program();
    impl_->rethrow();
}

void TestDriver::call(std::function<void()> f) {
    Window& dialog = impl_->innermost();
    // The job lives on the heap because the post carries just a pointer; the loop frees it after
    // running it. It goes to the innermost dialog, so one must be open.
    auto* job = new std::function<void()>(std::move(f));
    Desktop::get().post(MSG{dialog.handle(), kCallMessage, 0, reinterpret_cast<LPARAM>(job), 0, {0, 0}});
    settle();
}

void TestDriver::click(std::string_view control) {
    input::click(impl_->reachable(control).handle());
    settle();
}

void TestDriver::double_click(std::string_view control) {
    input::double_click(impl_->reachable(control).handle());
    settle();
}

void TestDriver::mouse_move(std::string_view control, POINT client) {
    input::mouse_move(impl_->reachable(control).handle(), client);
    settle();
}

void TestDriver::focus(std::string_view control) {
    Window& w = impl_->reachable(control);
    ::SetFocus(w.handle());
}

void TestDriver::type(std::string_view utf8) {
    Window* f = Desktop::get().focus;
    if (f == nullptr || !takes_input(*f)) throw StepError("nothing has the focus to type into");
    input::type(utf8);
    settle();
}

void TestDriver::type_into(std::string_view control, std::string_view utf8) {
    // The click gives the edit the focus, Home moves the caret to the start and Shift+End selects
    // to the end, so the typed text replaces the old text of a single-line edit.
    click(control);
    key(VK_HOME);
    key(VK_END, true);
    type(utf8);
}

void TestDriver::paste(std::string_view control, std::string_view utf8) {
    click(control);
    input::paste(impl_->reachable(control).handle(), utf8);
    settle();
}

void TestDriver::key(UINT vk, bool shift) {
    // Called for its check alone: it throws if no dialog is open to take the key.
    impl_->innermost();
    input::key(vk, shift);
    settle();
}

void TestDriver::enter() { key(VK_RETURN); }
void TestDriver::escape() { key(VK_ESCAPE); }
void TestDriver::tab(bool shift) { key(VK_TAB, shift); }
void TestDriver::space() { key(VK_SPACE); }

void TestDriver::close() {
    input::close(impl_->innermost().handle());
    settle();
}

void TestDriver::choose(std::string_view combo, int index) {
    Window& w = impl_->reachable(combo);
    if (index < 0 || index >= static_cast<int>(w.items.size())) throw StepError(std::string(combo) + " has no such entry");
    input::choose(w.handle(), index);
    settle();
}

void TestDriver::choose(std::string_view combo, std::string_view entry) {
    Window& w = impl_->reachable(combo);
    // The text must match exactly. With equal entries the first is chosen, so a later one can be
    // reached only by its index.
    auto it = std::find(w.items.begin(), w.items.end(), entry);
    if (it == w.items.end()) throw StepError(std::string(combo) + " has no entry " + std::string(entry));
    choose(combo, static_cast<int>(it - w.items.begin()));
}

namespace {

// Follows the texts down from the root, one level for each: {"A", "B"} finds B under A. Among
// siblings with the same text the first is taken. The root is not an item of its own, so an empty
// path gives null, as a missing item does.
TreeItem* item_at(Window& tree, const std::vector<std::string>& path) {
    TreeItem* at = &tree_of(tree).root;
    for (const auto& text : path) {
        auto it = std::find_if(at->children.begin(), at->children.end(), [&](const auto& c) { return c->text == text; });
        if (it == at->children.end()) return nullptr;
        at = it->get();
    }
    return at == &tree_of(tree).root ? nullptr : at;
}

}  // namespace

void TestDriver::click_item(std::string_view tree, const std::vector<std::string>& path) {
    Window& w = impl_->reachable(tree);
    TreeItem* item = item_at(w, path);
    if (item == nullptr) throw StepError("no such item in " + std::string(tree));
    auto rows = tree_visible(w);
    // An item under a collapsed parent has no row to click, so a test must expand the parents
    // first.
    if (std::find(rows.begin(), rows.end(), item) == rows.end()) throw StepError("the item is not shown (collapsed)");
    input::click_item(w.handle(), tree_handle(item));
    settle();
}

void TestDriver::answer_message_box(int answer) {
    Window& box = impl_->innermost();
    if (!box.dialog || box.dialog->level != LevelKind::MessageBox) throw StepError("no message box is open");
    for (Window* c : box.children) {
        // Clicks the real button, so the answer goes through the box's own command handling. A
        // Yes/No box has no Cancel button, and asking for IDCANCEL there throws.
        if (c->kind == Kind::Button && c->id == answer) {
            input::click(c->handle());
            settle();
            return;
        }
    }
    throw StepError("the message box has no such button");
}

void TestDriver::choose_file(std::string_view controller_path) {
    Window& dialog = impl_->innermost();
    if (!dialog.dialog || dialog.dialog->level != LevelKind::FileDialog) throw StepError("no file dialog is open");
    type_into("IDC_FILE_NAME", controller_path);
    click("IDOK");
}

void TestDriver::cancel_file_dialog() {
    Window& dialog = impl_->innermost();
    if (!dialog.dialog || dialog.dialog->level != LevelKind::FileDialog) throw StepError("no file dialog is open");
    click("IDCANCEL");
}

void TestDriver::advance(hw::Nanos delta) {
    // Ticks that fall due run the program from inside this call through external_post; the settle
    // afterwards also rethrows an error that such a tick caused.
    clock().advance(delta);
    settle();
}

hw::ManualClock& TestDriver::clock() const {
    hw::ManualClock* c = impl_->controller->machine().manual_clock();
    if (c == nullptr) throw StepError("the controller does not run on the manual clock");
    return *c;
}

HWND TestDriver::hwnd(std::string_view control) const { return impl_->control(control).handle(); }

std::string TestDriver::text(std::string_view control) const { return impl_->control(control).text; }

bool TestDriver::enabled(std::string_view control) const { return impl_->control(control).enabled(); }

bool TestDriver::visible(std::string_view control) const { return IsWindowVisible(impl_->control(control).handle()) != FALSE; }

int TestDriver::checked(std::string_view control) const { return impl_->control(control).check; }

std::pair<int, int> TestDriver::selection_range(std::string_view edit) const {
    Window& w = impl_->control(edit);
    return {static_cast<int>(w.sel_start), static_cast<int>(w.sel_end)};
}

std::string TestDriver::icon(std::string_view control) const {
    IconObject* icon = icon_object(impl_->control(control).image_icon);
    return icon == nullptr ? std::string() : icon->name;
}

std::vector<std::string> TestDriver::entries(std::string_view combo) const { return impl_->control(combo).items; }

int TestDriver::cur_sel(std::string_view combo) const { return impl_->control(combo).cur_sel; }

std::vector<std::string> TestDriver::tree_selection(std::string_view tree) const {
    std::vector<std::string> path;
    // Climbs from the selected item and puts each text in front, so the path reads from the top
    // down, as click_item takes it. The root has no parent and is left out; without a selection
    // the path is empty.
    for (TreeItem* t = tree_of(impl_->control(tree)).selected; t != nullptr && t->parent != nullptr; t = t->parent) {
        path.insert(path.begin(), t->text);
    }
    return path;
}

std::vector<std::string> TestDriver::tree_items(std::string_view tree) const {
    std::vector<std::string> out;
    std::function<void(const TreeItem&, int)> walk = [&](const TreeItem& item, int depth) {
        for (const auto& c : item.children) {
            // Items come in depth-first order, indented by two spaces a level: a top item is "A",
            // its child "  B". Collapsed items are listed too, as the expanded flag is not looked
            // at.
            out.push_back(std::string(static_cast<std::size_t>(depth) * 2, ' ') + c->text);
            walk(*c, depth + 1);
        }
    };
    walk(tree_of(impl_->control(tree)).root, 0);
    return out;
}

std::vector<std::string> TestDriver::status_panes() const {
    Desktop& d = Desktop::get();
    // Searches from the innermost dialog outwards, so a main dialog's status bar can still be read
    // while a message box is open over it.
    for (auto it = d.modal_stack.rbegin(); it != d.modal_stack.rend(); ++it) {
        for (Window* c : (*it)->children) {
            if (c->kind != Kind::StatusBar) continue;
            std::vector<std::string> out;
            for (const auto& p : c->panes) out.push_back(p.text);
            return out;
        }
    }
    throw StepError("no open dialog has a status bar");
}

std::string TestDriver::focus_name() const {
    Window* f = Desktop::get().focus;
    return f == nullptr ? std::string() : impl_->name_of(f->handle());
}

std::vector<ModalLevel> TestDriver::dialogs() const {
    std::vector<ModalLevel> out;
    // The outermost dialog comes first and the innermost last.
    for (Window* w : Desktop::get().modal_stack) {
        out.push_back(ModalLevel{w->dialog->level, impl_->name_of(w->handle()), w->text, w->handle()});
    }
    return out;
}

// This list and the message boxes are returned by reference and grow as the program runs. A
// reference to a single record may dangle after the next step, so copy what is to be kept.
const std::vector<EndRecord>& TestDriver::end_codes() const { return impl_->ends; }
const std::vector<MessageBoxRecord>& TestDriver::message_boxes() const { return impl_->boxes; }
int TestDriver::beeps() const { return Desktop::get().beeps; }

void TestDriver::record(std::vector<std::string> windows) {
    impl_->recording = true;
    impl_->recorded_windows = std::move(windows);
    // Starting again drops the messages recorded so far and not yet taken.
    impl_->record.clear();
}

std::vector<MessageRecord> TestDriver::take_record() {
    std::vector<MessageRecord> out;
    // The swap empties the record but leaves recording on, so the next call returns only what came
    // since.
    out.swap(impl_->record);
    return out;
}

}  // namespace tavro::ui
