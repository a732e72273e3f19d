/*
 * Turns a key script into a queue of keys and hands them out as console input. parse_key_script
 * splits the script into plain characters and braced names, which named_keys translates; add_keys
 * appends the result to keys_, and read_key takes from the front. The mark left by {POLL} travels
 * with its key and decides whether a zero-timeout read may have it.
 */
#include "framework/runtime/headless_console.h"

#include <cctype>
#include <map>
#include <stdexcept>

namespace gnx {

namespace {

const std::map<std::string, Key>& named_keys() {
  static const std::map<std::string, Key> table = [] {
    std::map<std::string, Key> t{
        {"ENTER", "\r"},         {"ESC", "\x1b"},          {"BKSP", "\b"},           {"TAB", "\t"},
        {"SPACE", " "},          {"LBRACE", "{"},          {"RBRACE", "}"},          {"S-TAB", ext_key(15)},
        {"HOME", ext_key(71)},   {"UP", ext_key(72)},      {"PGUP", ext_key(73)},    {"LEFT", ext_key(75)},
        {"RIGHT", ext_key(77)},  {"END", ext_key(79)},     {"DOWN", ext_key(80)},    {"PGDN", ext_key(81)},
        {"INS", ext_key(82)},    {"DEL", ext_key(83)},     {"C-LEFT", ext_key(115)}, {"C-RIGHT", ext_key(116)},
        {"C-END", ext_key(117)}, {"C-PGDN", ext_key(118)}, {"C-HOME", ext_key(119)}, {"C-PGUP", ext_key(132)},
    };
    // Plain F1 to F10 are codes 59 to 68, with S- 84 to 93, with C- 94 to 103 and with A- 104 to
    // 113.
    for (int n = 1; n <= 10; ++n) {
      std::string f = "F" + std::to_string(n);
      t[f] = ext_key(58 + n);
      t["S-" + f] = ext_key(83 + n);
      t["C-" + f] = ext_key(93 + n);
      t["A-" + f] = ext_key(103 + n);
    }
    return t;
  }();
  return table;
}

}  // namespace

std::vector<ScriptKey> parse_key_script(std::string_view script) {
  std::vector<ScriptKey> out;
  bool poll_next = false;
  for (size_t i = 0; i < script.size(); ++i) {
    char c = script[i];
    if (c != '{') {
      out.push_back({Key(1, c), poll_next});
      poll_next = false;
      continue;
    }
    size_t close = script.find('}', i);
    if (close == std::string_view::npos) throw std::invalid_argument("key script: unclosed {");
    std::string name(script.substr(i + 1, close - i - 1));
    i = close;
    int count = 1;
    // {UP*3} splits into UP and 3; a count of 0 adds no key and leaves a pending poll mark for the
    // next one.
    if (auto star = name.find('*'); star != std::string::npos) {
      count = std::stoi(name.substr(star + 1));
      name.erase(star);
    }
    for (auto& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (name == "POLL") {
      poll_next = true;
      continue;
    }
    Key k;
    if (!name.empty() && name[0] == '#') {
      k = Key(1, static_cast<char>(std::stoi(name.substr(1))));
    } else {
      auto it = named_keys().find(name);
      if (it == named_keys().end()) throw std::invalid_argument("key script: unknown key {" + name + "}");
      k = it->second;
    }
    // Only the first repeat takes the mark: {POLL}{ENTER*3} gives one key a poll can take and two
    // it cannot.
    for (int n = 0; n < count; ++n) {
      out.push_back({k, poll_next});
      poll_next = false;
    }
  }
  return out;
}

HeadlessConsole::HeadlessConsole(std::string_view script) { add_keys(script); }

void HeadlessConsole::add_keys(std::string_view script) {
  // The whole script is parsed first, so a bad name throws before keys_ has changed.
  for (auto& k : parse_key_script(script)) keys_.push_back(k);
}

Key HeadlessConsole::read_key(int timeout_ms) {
  if (timeout_ms == 0) {
    // An unmarked key at the front hides marked ones behind it from polls, which keeps the
    // script's order.
    if (!keys_.empty() && keys_.front().poll) {
      Key k = keys_.front().key;
      keys_.pop_front();
      ++keys_read_;
      return k;
    }
    return {};
  }
  if (keys_.empty()) {
    if (endless_) return {};
    throw ScriptExhausted{};
  }
  Key k = keys_.front().key;
  keys_.pop_front();
  ++keys_read_;
  return k;
}

}  // namespace gnx
