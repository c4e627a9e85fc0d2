#pragma once

// The URL-encoded form body that PostForm sends, and the text form of a
// service's response body.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace morvelo {

// One form field: name and value, both UTF-8 text.
using FormField = std::pair<std::string, std::string>;

// Removes leading and trailing spaces and control characters (every byte up to
// 0x20), the way the services' replies and the typed account name are cleaned.
std::string TrimBlanks(std::string_view text);

// Encodes one name or value of a form: every byte of 0x80 or above and each of
// the 23 reserved characters + & * % < > " # { } | \ ^ ~ [ ] ' ? ! = / : $
// becomes "%" and two upper-case hex digits, a space becomes "+", every other
// byte (letters, digits, control characters, - _ . , ; ( ) @) stays as it is.
// `utf8` is taken as bytes, so Chinese text goes out as its UTF-8 bytes.
std::string EncodeFormText(std::string_view utf8);

// The body "name=value&name=value" of the fields in list order, each part
// encoded with EncodeFormText. No fields give the empty body.
std::string EncodeFormBody(const std::vector<FormField>& fields);

// The response text of a body: every line break (CR LF, LF or CR) becomes
// CR LF and every line, the last one included, ends with CR LF. The empty body
// gives the empty text. No character-set conversion is made.
std::string NormalizeResponseText(std::string_view body);

}  // namespace morvelo
