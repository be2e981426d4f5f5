/*
 * Reads markup in one pass from left to right and turns it into styled runs, or stops at the first
 * error with its reason. Characters and entities gather in a text buffer; a tag flushes that
 * buffer under the style on top of a stack before it changes the stack, so text keeps the style it
 * was written in. Opening tags push a style, closing tags pop it, and at the end of the input only
 * the base entry may be left.
 */
#include "ext/richtext/markup.h"

#include <charconv>
#include <fmt/format.h>
#include <utility>

#include "kiln/text.h"

namespace ext::richtext {
namespace {

struct Attribute {
  std::string name;
  std::string value;
};

// One tag as read, before its name and attributes are judged. Names are in lower case; values are
// kept as written.
struct Tag {
  std::string name;
  bool closing = false;
  bool selfClosing = false;
  std::vector<Attribute> attributes;
};

// An entry of the style stack: the tag that must close it and the whole style in force inside it,
// inherited values included, so closing a tag is a plain pop.
struct Open {
  std::string name;
  Style style;
};

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsNameChar(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// The whole text must be one decimal number. from_chars takes no leading space or plus sign and
// reports overflow, and the end check refuses leftovers, so "12px" and "+5" give none.
std::optional<int> ParseInt(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Holds a view of the markup, not a copy, so the markup must outlive it. One object parses once,
// since Parse moves its runs out.
class Parser {
 public:
  explicit Parser(std::string_view markup) : in_(markup) {}

  kiln::Expected<std::vector<Run>> Parse() {
    if (in_.size() > kMaxMarkupBytes)
      return kiln::Failure{fmt::format("markup of {} bytes is over the limit of {}", in_.size(), kMaxMarkupBytes)};
    if (in_.find('\0') != std::string_view::npos) return kiln::Failure{"markup holds a NUL byte"};
    // Checked once up front, so that ReadChar can step by whole characters without testing each
    // one.
    if (!kiln::IsValidUtf8(in_)) return kiln::Failure{"markup is not valid UTF-8"};
    // The base entry has no name, so no closing tag can match it, and style() has an entry to read
    // throughout the parse.
    stack_.push_back({"", Style{}});
    while (at_ < in_.size()) {
      kiln::Expected<void> step = in_[at_] == '<' ? ReadTag() : (in_[at_] == '&' ? ReadEntity() : ReadChar());
      if (!step) return kiln::Failure{step.error()};
    }
    if (stack_.size() > 1) return kiln::Failure{fmt::format("tag <{}> is never closed", stack_.back().name)};
    // Text after the last tag has no later tag to flush it, so it becomes a run here.
    if (kiln::Expected<void> flushed = Flush(); !flushed) return kiln::Failure{flushed.error()};
    return std::move(runs_);
  }

 private:
  const Style& style() const { return stack_.back().style; }

  kiln::Expected<void> ReadChar() {
    const size_t length = kiln::Utf8CharAt(in_, at_).length;
    text_.append(in_.substr(at_, length));
    at_ += length;
    return {};
  }

  // Decoded characters go straight to the text and are not read again, so "&lt;br>" shows as
  // "<br>". An unknown entity is no error: of "&nbsp;" only the ampersand is taken here and the
  // rest follows as ordinary text.
  kiln::Expected<void> ReadEntity() {
    static constexpr std::pair<std::string_view, char> kEntities[] = {
        {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}};
    for (const auto& [name, c] : kEntities) {
      if (in_.substr(at_, name.size()) == name) {
        text_.push_back(c);
        at_ += name.size();
        return {};
      }
    }
    text_.push_back('&');  // a lone ampersand stands for itself
    ++at_;
    return {};
  }

  // The one way into runs_, so the limit counts text, images and line breaks alike.
  kiln::Expected<void> Push(Run run) {
    if (runs_.size() >= kMaxRuns) return kiln::Failure{fmt::format("markup makes more than {} runs", kMaxRuns)};
    runs_.push_back(std::move(run));
    return {};
  }

  kiln::Expected<void> Flush() {
    if (text_.empty()) return {};
    Run run;
    run.text = std::move(text_);
    run.style = style();
    // A moved-from string has no promised content, so it is emptied before more text is gathered.
    text_.clear();
    return Push(std::move(run));
  }

  // On entry at_ is on the '<'; on success it is just past the '>'. Only the syntax is checked
  // here; which tags and attributes exist is left to ReadTag and its helpers.
  kiln::Expected<Tag> ReadTagText() {
    const size_t start = at_;
    ++at_;  // '<'
    Tag tag;
    if (at_ < in_.size() && in_[at_] == '/') {
      tag.closing = true;
      ++at_;
    }
    const size_t name_start = at_;
    while (at_ < in_.size() && IsNameChar(in_[at_])) ++at_;
    tag.name = Lower(in_.substr(name_start, at_ - name_start));
    if (tag.name.empty()) return kiln::Failure{fmt::format("a tag without a name at byte {}", start)};
    for (;;) {
      while (at_ < in_.size() && IsSpace(in_[at_])) ++at_;
      if (at_ >= in_.size()) return kiln::Failure{fmt::format("tag <{}> at byte {} has no '>'", tag.name, start)};
      if (in_[at_] == '>') {
        ++at_;
        return tag;
      }
      // A slash ends the tag only directly before '>'. Elsewhere it reaches ReadAttribute, which
      // finds no name there and fails.
      if (in_[at_] == '/' && at_ + 1 < in_.size() && in_[at_ + 1] == '>') {
        tag.selfClosing = true;
        at_ += 2;
        return tag;
      }
      kiln::Expected<Attribute> attribute = ReadAttribute(tag.name);
      if (!attribute) return kiln::Failure{attribute.error()};
      tag.attributes.push_back(std::move(*attribute));
    }
  }

  kiln::Expected<Attribute> ReadAttribute(const std::string& tag) {
    const size_t name_start = at_;
    while (at_ < in_.size() && IsNameChar(in_[at_])) ++at_;
    Attribute attribute{Lower(in_.substr(name_start, at_ - name_start)), {}};
    // The '=' must follow the name directly. Failing on an empty name also keeps the loop in
    // ReadTagText from going round without moving on.
    if (attribute.name.empty() || at_ >= in_.size() || in_[at_] != '=')
      return kiln::Failure{fmt::format("tag <{}> has a malformed attribute at byte {}", tag, name_start)};
    ++at_;
    if (at_ < in_.size() && (in_[at_] == '"' || in_[at_] == '\'')) {
      const char quote = in_[at_++];
      // Nothing inside quotes is decoded: "a&amp;b" stays as written, and '>' or the other kind of
      // quote may stand in the value.
      const size_t end = in_.find(quote, at_);
      if (end == std::string_view::npos)
        return kiln::Failure{fmt::format("attribute {} of <{}> has no closing quote", attribute.name, tag)};
      attribute.value = in_.substr(at_, end - at_);
      at_ = end + 1;
    } else {
      // An unquoted value stops at a slash, so src=coin/> gives "coin" and the tag still closes
      // itself.
      const size_t start = at_;
      while (at_ < in_.size() && !IsSpace(in_[at_]) && in_[at_] != '>' && in_[at_] != '/') ++at_;
      attribute.value = in_.substr(start, at_ - start);
    }
    return attribute;
  }

  kiln::Expected<void> ReadTag() {
    kiln::Expected<Tag> read = ReadTagText();
    if (!read) return kiln::Failure{read.error()};
    Tag& tag = *read;
    if (kiln::Expected<void> flushed = Flush(); !flushed) return flushed;
    // Tested before the names, so </br> and </img> go to Close and fail there, as neither tag is
    // ever put on the stack.
    if (tag.closing) return Close(tag);
    if (tag.name == "br") return LineBreak(tag);
    if (tag.name == "img") return Image(tag);
    if (tag.name == "font" || tag.name == "a") return OpenStyle(tag);
    return kiln::Failure{fmt::format("unknown tag <{}>", kiln::QuotedName(tag.name, 32))};
  }

  kiln::Expected<void> Close(const Tag& tag) {
    if (!tag.attributes.empty()) return kiln::Failure{fmt::format("closing tag </{}> has attributes", tag.name)};
    // Tags must close in reverse order: with <font><a> open, </font> fails because the link is on
    // top.
    if (stack_.size() <= 1 || stack_.back().name != tag.name)
      return kiln::Failure{fmt::format("closing tag </{}> matches no open tag", kiln::QuotedName(tag.name, 32))};
    stack_.pop_back();
    return {};
  }

  kiln::Expected<void> LineBreak(const Tag& tag) {
    if (!tag.attributes.empty()) return kiln::Failure{"tag <br> takes no attributes"};
    Run run;
    run.kind = Run::Kind::LineBreak;
    run.style = style();
    return Push(std::move(run));
  }

  // Refuses values out of range rather than clamping them. "0" fails too, which leaves 0 in a run
  // or style to mean that no size was given.
  static kiln::Expected<int> Side(const Attribute& a, int limit) {
    const std::optional<int> v = ParseInt(a.value);
    if (!v || *v <= 0 || *v > limit)
      return kiln::Failure{fmt::format("{} {} is not a whole number from 1 to {}", a.name,
                                       kiln::QuotedName(a.value, 32), limit)};
    return *v;
  }

  // Only the sprite name is required; a side that is not given stays 0 for the layout to fill in.
  // If an attribute is repeated, the last one counts.
  kiln::Expected<void> Image(const Tag& tag) {
    Run run;
    run.kind = Run::Kind::Image;
    run.style = style();
    for (const Attribute& a : tag.attributes) {
      if (a.name == "src") {
        run.image = a.value;
      } else if (a.name == "width" || a.name == "height") {
        kiln::Expected<int> side = Side(a, kMaxImageSide);
        if (!side) return kiln::Failure{side.error()};
        (a.name == "width" ? run.imageWidth : run.imageHeight) = *side;
      } else {
        return kiln::Failure{fmt::format("tag <img> has no attribute {}", kiln::QuotedName(a.name, 32))};
      }
    }
    // A sprite name, never a path: the device looks it up in its atlas.
    if (run.image.empty() || run.image.find_first_of("/\\:") != std::string::npos || run.image.find("..") != std::string::npos)
      return kiln::Failure{fmt::format("image {} is not a sprite name", kiln::QuotedName(run.image, 32))};
    return Push(std::move(run));
  }

  kiln::Expected<void> OpenStyle(const Tag& tag) {
    if (tag.selfClosing) return kiln::Failure{fmt::format("tag <{}/> holds nothing", tag.name)};
    // The base entry is counted in the size: 32 open tags make 33 entries, so the next one is
    // refused.
    if (static_cast<int>(stack_.size()) > kMaxNesting)
      return kiln::Failure{fmt::format("tags nest deeper than {}", kMaxNesting)};
    // Starting from a copy of the enclosing style makes attributes inherit: a font tag inside a
    // link keeps the link, and a link inside coloured text keeps the colour.
    Style next = style();
    bool has_href = false;
    for (const Attribute& a : tag.attributes) {
      if (tag.name == "font" && a.name == "color") {
        const std::optional<kiln::Color> color = ParseColor(a.value);
        if (!color) return kiln::Failure{fmt::format("colour {} is not #RRGGBB or #RRGGBBAA", kiln::QuotedName(a.value, 32))};
        next.color = *color;
      } else if (tag.name == "font" && a.name == "size") {
        kiln::Expected<int> size = Side(a, kMaxFontSize);
        if (!size) return kiln::Failure{size.error()};
        next.size = *size;
      } else if (tag.name == "a" && a.name == "href") {
        next.hasLink = true;
        next.link = a.value;
        has_href = true;
      } else {
        return kiln::Failure{fmt::format("tag <{}> has no attribute {}", tag.name, kiln::QuotedName(a.name, 32))};
      }
    }
    if (tag.name == "a" && !has_href) return kiln::Failure{"tag <a> has no href"};
    stack_.push_back({tag.name, std::move(next)});
    return {};
  }

  std::string_view in_;
  size_t at_ = 0;
  std::string text_;
  std::vector<Open> stack_;
  std::vector<Run> runs_;
};

std::optional<int> HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

// Reads two[0] and two[1] unchecked; the length test in ParseColor sees to it that both exist.
std::optional<int> HexByte(std::string_view two) {
  const std::optional<int> high = HexDigit(two[0]), low = HexDigit(two[1]);
  if (!high || !low) return std::nullopt;
  return *high * 16 + *low;
}

}  // namespace

kiln::Expected<std::vector<Run>> ParseMarkup(std::string_view markup) { return Parser(markup).Parse(); }

std::optional<kiln::Color> ParseColor(std::string_view text) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
  float channels[4] = {1, 1, 1, 1};
  // Seven characters give i = 0 to 2 and leave alpha at 1; nine give i = 3 as well. "#FF8000"
  // reads 255, 128 and 0, which become 1, about 0.502 and 0.
  for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
    const std::optional<int> byte = HexByte(text.substr(1 + i * 2, 2));
    if (!byte) return std::nullopt;
    channels[i] = static_cast<float>(*byte) / 255.0f;
  }
  return kiln::Color(channels[0], channels[1], channels[2], channels[3]);
}

}  // namespace ext::richtext
