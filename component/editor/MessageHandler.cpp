#include "editor/MessageHandler.h"

#include "core/MarkerTable.h"
#include "editor/Editor.h"
#include "include/EditComponent.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

namespace vardel::editor {

using doc::Pos;

// The host checks a file against the same limit before it empties the document.
static_assert(SC_MAX_DOCUMENT_LENGTH == doc::kMaxLength - 1);

namespace {

// A word-sized argument as a position or line: values that do not fit 32 bits become -1 (or
// kMaxLength when positive), which every caller treats as outside the document.
Pos ToPos(LONG_PTR value) {
    if (value < 0)
        return value < std::numeric_limits<Pos>::min() ? -1 : static_cast<Pos>(value);
    return value > doc::kMaxLength ? doc::kMaxLength : static_cast<Pos>(value);
}
Pos WPos(WPARAM w) {
    return ToPos(static_cast<LONG_PTR>(w));
}
// A style number; invalid ones answer -1.
int StyleArg(WPARAM w) {
    const auto s = static_cast<LONG_PTR>(w);
    return s >= 0 && s < StyleTable::kCount ? static_cast<int>(s) : -1;
}
// The length of a zero-terminated text, looking no further than limit bytes.
std::size_t BoundedLength(const char* text, std::size_t limit) {
    const void* zero = std::memchr(text, 0, limit);
    return zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - text) : limit;
}

} // namespace

bool MessageHandler::Handle(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    static constexpr Family kFamilies[] = {
        &MessageHandler::TextQueries, &MessageHandler::TextEdits, &MessageHandler::DocumentState,
        &MessageHandler::Markers,     &MessageHandler::Selection, &MessageHandler::Styles,
        &MessageHandler::Colours,     &MessageHandler::View,      &MessageHandler::Search,
    };
    for (const Family family : kFamilies)
        if (const std::optional<LRESULT> answer = (this->*family)(msg, wParam, lParam)) {
            *result = *answer;
            return true;
        }
    return false;
}

std::optional<LRESULT> MessageHandler::TextQueries(UINT msg, WPARAM wParam, LPARAM lParam) {
    const doc::Document& d = m_editor.Document();
    switch (msg) {
    case SCI_GETLENGTH:
        return d.Length();
    case SCI_GETTEXTPOINTER:
        return reinterpret_cast<LRESULT>(m_editor.Document().Contiguous(0, d.Length()).data());
    case SCI_GETTEXT: {
        auto* out = reinterpret_cast<char*>(lParam);
        const Pos size = WPos(wParam);
        if (!out || size <= 0)
            return 0;
        const Pos copied = d.CopyRange(0, std::min(size - 1, d.Length()), out);
        out[copied] = '\0';
        return copied;
    }
    case SCI_GETTEXTRANGE: {
        auto* range = reinterpret_cast<Sci_TextRange*>(lParam);
        if (!range || !range->lpstrText)
            return 0;
        const Pos length = d.Length();
        const Pos min = std::clamp(range->cpMin, 0, length);
        const Pos max = range->cpMax < 0 ? length : std::clamp(range->cpMax, min, length);
        const Pos copied = d.CopyRange(min, max - min, range->lpstrText);
        range->lpstrText[copied] = '\0';
        return copied;
    }
    case SCI_GETLINECOUNT:
        return d.LineCount();
    case SCI_LINEFROMPOSITION:
        return d.LineFromPosition(std::clamp(WPos(wParam), 0, d.Length()));
    case SCI_POSITIONFROMLINE: {
        const Pos line = WPos(wParam);
        return line < 0 ? -1 : d.LineStart(line);
    }
    case SCI_GETLINEENDPOSITION: {
        const Pos line = WPos(wParam);
        return line < 0 || line >= d.LineCount() ? -1 : d.LineEndPosition(line);
    }
    case SCI_LINELENGTH: {
        const Pos line = WPos(wParam);
        if (line < 0 || line >= d.LineCount())
            return 0;
        return d.LineStart(line + 1) - d.LineStart(line);
    }
    case SCI_GETLINE: {
        const Pos line = WPos(wParam);
        auto* out = reinterpret_cast<char*>(lParam);
        if (!out || line < 0 || line >= d.LineCount())
            return 0;
        const Pos start = d.LineStart(line);
        return d.CopyRange(start, d.LineStart(line + 1) - start, out);
    }
    default:
        return std::nullopt;
    }
}

std::optional<LRESULT> MessageHandler::TextEdits(UINT msg, WPARAM wParam, LPARAM lParam) {
    Editor& ed = m_editor;
    // The edits refused whole while read-only or inside a notification; an edit that is taken
    // and finds nothing to do (a cut without a selection) is no refusal.
    switch (msg) {
    case SCI_CLEARALL:
    case SCI_CUT:
    case WM_CUT:
    case SCI_PASTE:
    case WM_PASTE:
    case SCI_CLEAR:
    case WM_CLEAR:
    case SCI_REPLACESEL:
        if (!ed.CanEdit())
            return SC_REFUSED;
        break;
    default:
        break;
    }
    switch (msg) {
    case SCI_ADDTEXT: {
        // A refusal answers a value no success does: a host that loads a file has emptied the
        // document first and must not take the empty one for the file.
        const Pos length = WPos(wParam);
        if (length < 0 || length >= doc::kMaxLength || (length > 0 && !lParam))
            return SC_REFUSED;
        return ed.AddText(reinterpret_cast<const char*>(lParam), length) ? 0 : SC_REFUSED;
    }
    case SCI_CLEARALL:
        ed.ClearAll();
        return 0;
    case SCI_UNDO:
    case WM_UNDO:
        return ed.Undo() ? 1 : 0;
    case SCI_REDO:
        return ed.Redo() ? 1 : 0;
    case SCI_CUT:
    case WM_CUT:
        ed.Cut();
        return 0;
    case SCI_COPY:
    case WM_COPY:
        ed.Copy();
        return 0;
    case SCI_PASTE:
    case WM_PASTE:
        ed.Paste();
        return 0;
    case SCI_CLEAR:
    case WM_CLEAR:
        ed.DeleteForward();
        return 0;
    case SCI_REPLACESEL: {
        const auto* text = reinterpret_cast<const char*>(lParam);
        if (!text)
            return SC_REFUSED;
        return ed.ReplaceSelection(std::string_view(text, BoundedLength(text, doc::kMaxLength)))
                   ? 0
                   : SC_REFUSED;
    }
    default:
        return std::nullopt;
    }
}

std::optional<LRESULT> MessageHandler::DocumentState(UINT msg, WPARAM wParam, LPARAM lParam) {
    Editor& ed = m_editor;
    doc::Document& d = ed.Document();
    // While a notification is out the document may be in the middle of an undo or a group of
    // changes: its history, save point and read-only switch stay as they are.
    switch (msg) {
    case SCI_SETREADONLY:
    case SCI_SETUNDOCOLLECTION:
    case SCI_EMPTYUNDOBUFFER:
    case EM_EMPTYUNDOBUFFER:
    case SCI_SETSAVEPOINT:
        if (ed.Blocked())
            return SC_REFUSED;
        break;
    default:
        break;
    }
    switch (msg) {
    case SCI_GETREADONLY:
        return d.IsReadOnly() ? 1 : 0;
    case SCI_SETREADONLY:
        d.SetReadOnly(wParam != 0);
        return 0;
    case SCI_SETUNDOCOLLECTION:
        d.SetUndoCollection(wParam != 0);
        return 0;
    case SCI_GETUNDOCOLLECTION:
        return d.IsCollectingUndo() ? 1 : 0;
    case SCI_EMPTYUNDOBUFFER:
    case EM_EMPTYUNDOBUFFER:
        d.EmptyUndoBuffer();
        return 0;
    case SCI_SETSAVEPOINT:
        d.SetSavePoint();
        return 0;
    case SCI_GETMODIFY:
        return d.IsModified() ? 1 : 0;
    case SCI_CANUNDO:
        return !ed.Blocked() && d.CanUndo() ? 1 : 0;
    case SCI_CANREDO:
        return !ed.Blocked() && d.CanRedo() ? 1 : 0;
    case SCI_BEGINUNDOACTION:
        if (ed.Blocked())
            return SC_REFUSED;
        d.BeginUndoGroup({ed.Anchor(), ed.Caret()});
        return 0;
    case SCI_ENDUNDOACTION:
        if (ed.Blocked())
            return SC_REFUSED;
        d.EndUndoGroup({ed.Anchor(), ed.Caret()});
        return 0;
    default:
        return std::nullopt;
    }
}

std::optional<LRESULT> MessageHandler::Markers(UINT msg, WPARAM wParam, LPARAM lParam) {
    Editor& ed = m_editor;
    doc::Document& d = ed.Document();
    switch (msg) {
    case SCI_MARKERADD: {
        const Pos line = WPos(wParam);
        if (ed.Blocked() || line < 0 || line >= d.LineCount() || lParam < 0 ||
            lParam >= doc::MarkerTable::kMarkerNumbers)
            return SC_REFUSED;
        const int handle = d.MarkerAdd(line, static_cast<int>(lParam));
        ed.Host().MarginsChanged();
        return handle;
    }
    case SCI_MARKERDELETEHANDLE:
        if (ed.Blocked())
            return SC_REFUSED;
        if (d.MarkerDeleteHandle(static_cast<int>(static_cast<LONG_PTR>(wParam))))
            ed.Host().MarginsChanged();
        return 0;
    case SCI_MARKERDEFINE:
    case SCI_MARKERSETFORE:
    case SCI_MARKERSETBACK: {
        ViewSettings& s = ed.Settings();
        if (wParam < s.markers.size()) {
            auto& look = s.markers[wParam];
            const auto colour = static_cast<Colour>(lParam & 0xFFFFFF);
            if (msg == SCI_MARKERDEFINE)
                look.symbol = static_cast<int>(lParam);
            else if (msg == SCI_MARKERSETFORE)
                look.fore = colour;
            else
                look.back = colour;
            ed.Host().MarginsChanged();
        }
        return 0;
    }
    case SCI_MARKERGET: {
        const Pos line = WPos(wParam);
        return line < 0 || line >= d.LineCount() ? 0 : static_cast<LRESULT>(d.MarkerGet(line));
    }
    case SCI_MARKERDELETEALL: {
        if (ed.Blocked())
            return SC_REFUSED;
        const auto number = static_cast<LONG_PTR>(wParam);
        if (number == -1 || (number >= 0 && number < doc::MarkerTable::kMarkerNumbers))
            d.MarkerDeleteAll(static_cast<int>(number));
        ed.Host().MarginsChanged();
        return 0;
    }
    default:
        return std::nullopt;
    }
}

std::optional<LRESULT> MessageHandler::Selection(UINT msg, WPARAM wParam, LPARAM lParam) {
    Editor& ed = m_editor;
    doc::Document& d = ed.Document();
    switch (msg) {
    case SCI_GETCURRENTPOS:
        return ed.Caret();
    case SCI_GETANCHOR:
        return ed.Anchor();
    case SCI_GETSELECTIONSTART:
        return ed.SelectionStart();
    case SCI_GETSELECTIONEND:
        return ed.SelectionEnd();
    case SCI_GOTOPOS: {
        const Pos pos = std::clamp(WPos(wParam), 0, d.Length());
        ed.SetSelection(pos, pos);
        return 0;
    }
    case SCI_GOTOLINE: {
        const Pos line = std::clamp(WPos(wParam), 0, d.LineCount() - 1);
        const Pos pos = d.LineStart(line);
        ed.SetSelection(pos, pos);
        return 0;
    }
    case SCI_SETSEL: {
        Pos caret = ToPos(lParam);
        if (caret < 0)
            caret = d.Length();
        Pos anchor = WPos(wParam);
        if (anchor < 0)
            anchor = caret;
        ed.SetSelection(anchor, caret);
        return 0;
    }
    case SCI_SELECTALL:
        ed.SelectAll();
        return 0;
    case SCI_CHOOSECARETX:
        ed.ChooseCaretX();
        return 0;
    case SCI_CANCEL:
        ed.Host().CancelMode();
        return 0;
    case SCI_GETFIRSTVISIBLELINE:
        return ed.Host().FirstVisibleLine();
    case SCI_SETFIRSTVISIBLELINE:
        ed.Host().SetFirstVisibleLine(std::max(0, WPos(wParam)));
        return 0;
    case SCI_LINESONSCREEN:
        return ed.Host().LinesOnScreen();
    case SCI_GETXOFFSET:
        return ed.Host().XOffset();
    case SCI_SETXOFFSET:
        ed.Host().SetXOffset(static_cast<int>(std::max(0, WPos(wParam))));
        return 0;
    case SCI_POINTXFROMPOSITION:
        return ed.Host().PointXFromPosition(std::clamp(ToPos(lParam), 0, d.Length()));
    case SCI_POINTYFROMPOSITION:
        return ed.Host().PointYFromPosition(std::clamp(ToPos(lParam), 0, d.Length()));
    case SCI_POSITIONFROMPOINT:
        return ed.Host().PositionFromPoint(static_cast<int>(WPos(wParam)),
                                           static_cast<int>(ToPos(lParam)));
    default:
        return std::nullopt;
    }
}

LRESULT MessageHandler::SetBackgrounds(UINT msg, WPARAM wParam, LPARAM lParam) {
    // Entries beyond this many are refused rather than copied: a host marks at most a few per
    // line of a large document.
    constexpr std::size_t kMaxEntries = std::size_t{1} << 26;
    const auto count = static_cast<std::size_t>(wParam);
    if (count > kMaxEntries || (count > 0 && lParam == 0))
        return -1;
    Highlights& marks = m_editor.Marks();
    bool taken;
    if (msg == SCI_SETLINEBACKS) {
        const auto* in = reinterpret_cast<const Sci_LineBack*>(lParam);
        std::vector<LineBand> bands;
        bands.reserve(count);
        for (std::size_t i = 0; i < count; ++i)
            bands.push_back(
                LineBand{in[i].line, in[i].count, static_cast<Colour>(in[i].colour) & 0xFFFFFF});
        taken = marks.SetLines(std::move(bands));
    } else {
        const auto* in = reinterpret_cast<const Sci_RangeBack*>(lParam);
        std::vector<RangeBand> ranges;
        ranges.reserve(count);
        for (std::size_t i = 0; i < count; ++i)
            ranges.push_back(
                RangeBand{in[i].start, in[i].end, static_cast<Colour>(in[i].colour) & 0xFFFFFF});
        taken = marks.SetRanges(std::move(ranges));
    }
    if (!taken)
        return -1;
    m_editor.Host().AppearanceChanged();
    return static_cast<LRESULT>(count);
}

std::optional<LRESULT> MessageHandler::Styles(UINT msg, WPARAM wParam, LPARAM lParam) {
    Editor& ed = m_editor;
    StyleTable& styles = ed.Styles();
    ViewSettings& s = ed.Settings();
    const auto colour = [](LONG_PTR v) { return static_cast<Colour>(v) & 0xFFFFFF; };
    switch (msg) {
    case SCI_STYLESETFORE:
        if (styles.SetFore(StyleArg(wParam), colour(lParam)))
            ed.AppearanceChanged();
        return 0;
    case SCI_STYLESETBACK:
        if (styles.SetBack(StyleArg(wParam), colour(lParam)))
            ed.AppearanceChanged();
        return 0;
    case SCI_STYLESETSIZE:
        if (lParam > 0 &&
            styles.SetSize(StyleArg(wParam), static_cast<int>(std::min<LPARAM>(lParam, 500))))
            ed.AppearanceChanged();
        return 0;
    case SCI_STYLESETFONT: {
        const auto* face = reinterpret_cast<const char*>(lParam);
        if (face &&
            styles.SetFont(StyleArg(wParam),
                           std::string(face, BoundedLength(face, StyleTable::kMaxFaceLength))))
            ed.AppearanceChanged();
        return 0;
    }
    case SCI_STYLEGETFORE:
        return StyleArg(wParam) < 0 ? 0 : styles.Get(StyleArg(wParam)).fore;
    case SCI_STYLEGETBACK:
        return StyleArg(wParam) < 0 ? 0 : styles.Get(StyleArg(wParam)).back;
    case SCI_STYLEGETSIZE:
        return StyleArg(wParam) < 0 ? 0 : styles.Get(StyleArg(wParam)).size;
    case SCI_STYLEGETFONT: {
        auto* out = reinterpret_cast<char*>(lParam);
        if (!out || StyleArg(wParam) < 0)
            return 0;
        const std::string face = styles.Get(StyleArg(wParam)).font;
        std::memcpy(out, face.c_str(), face.size() + 1);
        return static_cast<LRESULT>(face.size());
    }
    case SCI_STYLECLEARALL:
        styles.ClearAll();
        ed.AppearanceChanged();
        return 0;
    case SCI_SETSTYLEBITS:
        // Styles are 7 bits; other values are accepted and change nothing.
        return 0;
    case SCI_GETSTYLEBITS:
        return s.styleBits;
    case SCI_SETLEXER:
        s.lexer = static_cast<int>(std::clamp<LONG_PTR>(static_cast<LONG_PTR>(wParam), 0, 0xFFFF));
        ed.AppearanceChanged();
        return 0;
    case SCI_GETLEXER:
        return s.lexer;
    case SCI_GETSTYLEAT:
        return ed.StyleAt(WPos(wParam));
    case SCI_COLOURISE: {
        // Styles are worked out whenever they are needed, so every range is styled already;
        // the arguments are checked all the same.
        const Pos length = ed.Document().Length();
        const Pos start = std::clamp(WPos(wParam), 0, length);
        const Pos end = lParam < 0 ? length : std::clamp(ToPos(lParam), start, length);
        return end - start;
    }
    default:
        return std::nullopt;
    }
}

std::optional<LRESULT> MessageHandler::Colours(UINT msg, WPARAM wParam, LPARAM lParam) {
    Editor& ed = m_editor;
    ViewSettings& s = ed.Settings();
    const auto colour = [](LONG_PTR v) { return static_cast<Colour>(v) & 0xFFFFFF; };
    switch (msg) {
    case SCI_SETLINEBACKS:
    case SCI_SETRANGEBACKS:
        return SetBackgrounds(msg, wParam, lParam);
    case SCI_SETSELFORE:
        s.selForeSet = wParam != 0;
        s.selFore = colour(lParam);
        ed.AppearanceChanged();
        return 0;
    case SCI_SETSELBACK:
        s.selBackSet = wParam != 0;
        s.selBack = colour(lParam);
        ed.AppearanceChanged();
        return 0;
    case SCI_GETSELFORE:
        return s.selForeSet ? static_cast<LRESULT>(s.selFore) : -1;
    case SCI_GETSELBACK:
        return s.selBackSet ? static_cast<LRESULT>(s.selBack) : -1;
    case SCI_SETCARETLINEVISIBLE:
        s.caretLineVisible = wParam != 0;
        ed.AppearanceChanged();
        return 0;
    case SCI_GETCARETLINEVISIBLE:
        return s.caretLineVisible ? 1 : 0;
    case SCI_SETCARETLINEBACK:
        s.caretLineBack = colour(static_cast<LONG_PTR>(wParam));
        ed.AppearanceChanged();
        return 0;
    case SCI_GETCARETLINEBACK:
        return s.caretLineBack;
    case SCI_SETCARETLINEBACKALPHA:
        s.caretLineAlpha = static_cast<int>(std::min<WPARAM>(wParam, 256));
        ed.AppearanceChanged();
        return 0;
    case SCI_GETCARETLINEBACKALPHA:
        return s.caretLineAlpha;
    default:
        return std::nullopt;
    }
}

std::optional<LRESULT> MessageHandler::View(UINT msg, WPARAM wParam, LPARAM lParam) {
    Editor& ed = m_editor;
    ViewSettings& s = ed.Settings();
    switch (msg) {
    case SCI_SETMARGINWIDTHN:
        if (wParam < ViewSettings::kMargins) {
            const int width = static_cast<int>(std::clamp<LPARAM>(lParam, 0, 0x7FFF));
            if (s.marginWidth[wParam] != width) {
                s.marginWidth[wParam] = width;
                ed.AppearanceChanged();
            }
        }
        return 0;
    case SCI_GETMARGINWIDTHN:
        return wParam < ViewSettings::kMargins ? s.marginWidth[wParam] : 0;
    case SCI_SETWRAPMODE:
        s.wrapMode = wParam == SC_WRAP_WORD ? SC_WRAP_WORD : SC_WRAP_NONE;
        ed.AppearanceChanged();
        return 0;
    case SCI_GETWRAPMODE:
        return s.wrapMode;
    case SCI_SETVIEWEOL:
        s.viewEol = wParam != 0;
        ed.AppearanceChanged();
        return 0;
    case SCI_GETVIEWEOL:
        return s.viewEol ? 1 : 0;
    case SCI_SETZOOM:
        ed.SetZoom(static_cast<int>(
            std::clamp<LONG_PTR>(static_cast<LONG_PTR>(wParam), SC_MIN_ZOOM, SC_MAX_ZOOM)));
        return 0;
    case SCI_GETZOOM:
        return s.zoom;
    case SCI_TEXTWIDTH: {
        const auto* text = reinterpret_cast<const char*>(lParam);
        if (!text)
            return 0;
        const int style = StyleArg(wParam) < 0 ? StyleTable::kDefault : StyleArg(wParam);
        // Texts longer than a screen could show are measured up to that length.
        return ed.Host().TextWidth(style, std::string_view(text, BoundedLength(text, 1 << 16)));
    }
    case SCI_TEXTHEIGHT:
        return ed.Host().LineHeight();
    default:
        return std::nullopt;
    }
}

std::optional<LRESULT> MessageHandler::Search(UINT msg, WPARAM wParam, LPARAM lParam) {
    Editor& ed = m_editor;
    doc::Document& d = ed.Document();
    // A text with a length: -1 (as a word) means zero-terminated; other negative lengths and
    // texts without bytes are refused.
    const auto text = [](WPARAM length, LPARAM bytes) -> std::optional<std::string_view> {
        const auto* p = reinterpret_cast<const char*>(bytes);
        const auto n = static_cast<LONG_PTR>(length);
        if (!p)
            return n == 0 ? std::optional<std::string_view>(std::string_view()) : std::nullopt;
        if (n == -1)
            return std::string_view(p, BoundedLength(p, doc::kMaxLength));
        if (n < 0 || n >= doc::kMaxLength)
            return std::nullopt;
        return std::string_view(p, static_cast<std::size_t>(n));
    };
    switch (msg) {
    case SCI_SETTARGETSTART:
        m_search.SetTargetStart(std::clamp(WPos(wParam), 0, d.Length()));
        return 0;
    case SCI_GETTARGETSTART:
        return m_search.TargetStart();
    case SCI_SETTARGETEND:
        m_search.SetTargetEnd(std::clamp(WPos(wParam), 0, d.Length()));
        return 0;
    case SCI_GETTARGETEND:
        return m_search.TargetEnd();
    case SCI_TARGETWHOLEDOCUMENT:
        m_search.TargetWholeDocument();
        return 0;
    case SCI_SETSEARCHFLAGS:
        m_search.SetFlags(
            static_cast<int>(wParam & (SCFIND_WHOLEWORD | SCFIND_MATCHCASE | SCFIND_REGEXP)));
        return 0;
    case SCI_GETSEARCHFLAGS:
        return m_search.Flags();
    case SCI_SEARCHINTARGET: {
        // Not a zero-terminated text: the length is the pattern's.
        const auto pattern =
            static_cast<LONG_PTR>(wParam) == -1 ? std::nullopt : text(wParam, lParam);
        return pattern ? m_search.Search(*pattern) : TargetSearch::kInvalid;
    }
    case SCI_REPLACETARGET:
    case SCI_REPLACETARGETRE: {
        const auto replacement = text(wParam, lParam);
        if (!replacement)
            return 0;
        const Pos length = m_search.Replace(*replacement, msg == SCI_REPLACETARGETRE
                                                              ? TargetSearch::Groups::Expand
                                                              : TargetSearch::Groups::Literal);
        return length < 0 ? 0 : length;
    }
    case SCI_REPLACEALLINTARGET: {
        const auto* args = reinterpret_cast<const Sci_ReplaceAll*>(lParam);
        if (!args)
            return TargetSearch::kInvalid;
        const auto pattern =
            text(static_cast<WPARAM>(args->patternLength), reinterpret_cast<LPARAM>(args->pattern));
        const auto replacement = text(static_cast<WPARAM>(args->replacementLength),
                                      reinterpret_cast<LPARAM>(args->replacement));
        if (!pattern || !replacement)
            return TargetSearch::kInvalid;
        const Pos count = m_search.ReplaceAll(*pattern, *replacement);
        return count < 0 && count != TargetSearch::kInvalid ? 0 : count;
    }
    case SCI_REPLACERANGES: {
        const auto* args = reinterpret_cast<const Sci_ReplaceRanges*>(lParam);
        if (!args)
            return -1;
        return m_search.ReplaceRanges(args->edits, args->count, args->inserted,
                                      args->insertedLength);
    }
    default:
        return std::nullopt;
    }
}

} // namespace vardel::editor
