/*
 * Builds a table of broken MS-NRBF streams, each paired with a name and a fragment of the expected
 * error. Some are cut from a valid encoded stream; the others are written record by record with
 * the Bytes builder, usually correct up to the one spot that is wrong. The damage covers lengths
 * and counts the data cannot back, wrong types, bad references, reused ids and excessive nesting.
 * A new case should break one rule, or its error may come from another check.
 */
#pragma once
// Damaged and hostile stream-preferences streams, each with a part of the
// error a reader must give for it.

#include <string>
#include <vector>

#include "core/stream_prefs_codec.h"
#include "nrbf_test_bytes.h"

namespace nrbf_test {

// An empty message is part of every text, so such a case does not pin down which error is given.
struct DamagedCase {
  std::string name;
  std::string bytes;
  std::string message;  // part of the error text
};

inline std::string ValidSmall() {
  // The encoder keeps views of the texts until Finish.
  const vorn::StreamPrefsValue text = std::string("value"), number = 5;
  // The declared count has to equal the number of Add calls below.
  vorn::StreamPrefsEncoder encoder(2);
  encoder.Add("k", text);
  encoder.Add("n", number);
  return encoder.Finish();
}

inline std::vector<DamagedCase> DamagedCases() {
  std::vector<DamagedCase> cases;
  const std::string valid = ValidSmall();
  // The header is 17 bytes, one for the record type and four 32-bit numbers. So 17 leaves a bare
  // header, 18 adds one byte of the next record, and size - 1 drops just the end record. substr
  // clamps, so the valid stream must stay longer than 300 bytes or that cut would damage nothing.
  for (size_t cut : {size_t{0}, size_t{1}, size_t{9}, size_t{17}, size_t{18}, size_t{100},
                     size_t{300}, valid.size() / 2, valid.size() - 2, valid.size() - 1}) {
    // Cut inside a string, the error names the string's length instead.
    cases.push_back({"truncated at " + std::to_string(cut), valid.substr(0, cut), ""});
  }

  // Stops inside the first pair's key: the string declares `length` bytes but three follow.
  auto with_string_length = [](uint32_t length) {
    Bytes b;
    b.Header().TypedDictionary(1).EmptyComparer().PairArray(1).FirstPair(-4);
    b.U8(6).I32(5).Length(length).Raw("abc");
    return b.str();
  };
  cases.push_back({"huge string length", with_string_length(0x7FFFFFFF), "exceeds"});
  // Four bytes of seven bits and a last one of four bits decode to 0xFFFFFFFF.
  cases.push_back({"string length over 2^31", Bytes().Header().U8(6).I32(1).Raw("\xFF\xFF\xFF\xFF\x0F").str(), "over 2^31"});
  {
    Bytes b;
    b.Header().TypedDictionary(1).EmptyComparer();
    b.U8(7).I32(3).U8(0).I32(1).I32(0x7FFFFFFF).U8(3).Str(PairType()).End();
    cases.push_back({"huge array length", b.str(), "exceeds"});
  }
  {
    Bytes b;
    // The stream ends right after the count, so a reader must weigh it against the bytes left
    // before reserving room.
    b.Header().U8(4).I32(1).Str(DictionaryType()).I32(0x40000000);
    cases.push_back({"huge member count", b.str(), "exceeds"});
  }
  {
    Bytes b;
    // The product of the dimensions is 2.16e14, too large for 32 bits; multiplied in that width it
    // would wrap to a smaller count.
    b.Header().U8(7).I32(1).U8(2).I32(3).I32(60000).I32(60000).I32(60000);
    cases.push_back({"huge rectangular array", b.str(), "exceeds"});
  }
  {
    Bytes b;
    // This stream is well formed; the class name alone makes it wrong.
    b.Header().U8(4).I32(1).Str("System.Collections.Hashtable").I32(1).Str("LoadFactor").U8(0).U8(11);
    b.F32(0.72f).End();
    cases.push_back({"another root class", b.str(), "not a dictionary"});
  }
  {
    Bytes b;
    // The outer class is right here, so the reader has to look at the key type argument too.
    b.Header().U8(4).I32(1).Str("System.Collections.Generic.Dictionary`2[[" +
                                    Qualified("System.Int32") + "],[" +
                                    Qualified("System.Object") + "]]");
    b.I32(0).End();
    cases.push_back({"dictionary of other key type", b.str(), "not a dictionary"});
  }
  cases.push_back({"root is a string", Bytes().Header().String(1, "hello").End().str(), "not a dictionary"});
  {
    Bytes b;
    b.Header();
    b.U8(4).I32(1).Str(DictionaryType());
    b.I32(4).Str("Version").Str("Comparer").Str("HashSize").Str("KeyValuePairs");
    b.U8(0).U8(3).U8(0).U8(3).U8(8).Str(ComparerType()).U8(8).Str(PairType() + "[]");
    b.I32(1).Ref(2).I32(3).Ref(1);  // KeyValuePairs is the dictionary itself
    b.EmptyComparer().End();
    cases.push_back({"reference cycle to the root", b.str(), "not a one-dimensional array"});
  }
  {
    Bytes b;
    b.Header().TypedDictionary(1).EmptyComparer().PairArray(1);
    b.FirstPair(-4).String(5, "k").Ref(3).End();  // the value is the array holding the pair
    cases.push_back({"reference cycle through a value", b.str(), "is not a string, integer or float"});
  }
  {
    Bytes b;
    b.Header().TypedDictionary(1).EmptyComparer().PairArray(1);
    b.Ref(3).End();  // the array's element is the array
    cases.push_back({"array holding itself", b.str(), "key/value pair expected"});
  }
  {
    Bytes b;
    b.Header().TypedDictionary(1).EmptyComparer().PairArray(1);
    // References may come before their objects, as the dictionary's own do for 2 and 3, so a
    // missing one shows up once the stream has been read.
    b.FirstPair(-4).String(5, "k").Ref(99).End();
    cases.push_back({"dangling reference", b.str(), "missing object 99"});
  }
  cases.push_back({"unknown record type", Bytes().Header().U8(0x30).str(), "unknown record type 48"});
  cases.push_back({"method call record", Bytes().Header().U8(21).str(), "method call"});
  cases.push_back({"no header", Bytes().U8(4).I32(1).str(), "no stream header"});
  cases.push_back({"other format version", Bytes().U8(0).I32(1).I32(-1).I32(2).I32(0).End().str(), "version 2.0"});
  cases.push_back({"missing root", Bytes().Header(5).String(1, "x").End().str(), "root object 5 is missing"});
  {
    Bytes b;
    b.Header().TypedDictionary(2).EmptyComparer().PairArray(2);
    // The first pair is good, so the error must come from checking the second value as well.
    b.FirstPair(-4).String(5, "same").BoxedInt(1).NextPair(-6, -4).String(7, "twice").U8(8).U8(9).I64(1).End();
    cases.push_back({"a long value", b.str(), "primitive type 9"});
  }
  {
    Bytes b;
    b.Header().TypedDictionary(1).EmptyComparer().PairArray(1);
    b.FirstPair(-4).Null().String(5, "v").End();
    cases.push_back({"null key", b.str(), "key is not a string"});
  }
  {
    Bytes b;
    b.Header().TypedDictionary(1).EmptyComparer().PairArray(1);
    // Member names and types match a real pair; the class name differs.
    b.U8(4).I32(-4).Str("Some.Other`2").I32(2).Str("key").Str("value").U8(1).U8(2).String(5, "k").Null().End();
    cases.push_back({"wrong pair class", b.str(), "key/value pair expected"});
  }
  {
    Bytes b;
    b.Header().U8(4).I32(1).Str(DictionaryType()).I32(2).Str("Version").Str("Comparer");
    b.U8(0).U8(2).U8(8).I32(0).Null().End();
    cases.push_back({"no HashSize", b.str(), "no HashSize"});
  }
  {
    Bytes b;
    b.Header().TypedDictionary(1).EmptyComparer().PairArray(1);
    // The array is full after one pair, so the second string 5 stands on its own at top level; the
    // duplicate case below reuses the id inside the pair.
    b.FirstPair(-4).String(5, "k").BoxedInt(1).String(5, "again").End();
    cases.push_back({"string id reused at top level", b.str(), "defined twice"});
  }
  {
    Bytes b;
    b.Header().TypedDictionary(1).EmptyComparer().PairArray(1);
    b.FirstPair(-4).String(5, "k").String(5, "v").End();
    cases.push_back({"duplicate object id", b.str(), "defined twice"});
  }
  {
    Bytes b;
    b.Header().TypedDictionary(1);
    // Each record opens a class whose one member is the next record, giving 100 open levels.
    for (int i = 0; i < 100; ++i) b.U8(2).I32(100 + i).Str("Nest").I32(1).Str("inner");
    cases.push_back({"deep nesting", b.str(), "nested too deeply"});
  }
  {
    Bytes b;
    b.Header().TypedDictionary(1).EmptyComparer();
    // Two elements are declared, then a run of five nulls is given.
    b.U8(16).I32(3).I32(2).U8(14).I32(5);
    cases.push_back({"null run overruns its array", b.str(), "overruns"});
  }
  {
    Bytes b;
    b.Header().TypedDictionary(1).EmptyComparer().PairArray(1).NextPair(-4, -77);
    cases.push_back({"class-with-id of unknown class", b.str(), "unknown class metadata -77"});
  }
  cases.push_back({"JSON instead", "{\"k\": \"v\"}", "no stream header"});
  // The 400 pairs take ids 4 to 802 in sequence, so 900 lies beyond all of them when the first key
  // uses it, and the last value then defines it again.
  cases.push_back({"an id numbered ahead, defined again", FirstKeyNumberedAhead(400, true),
                   "object id 900 defined twice"});
  // At three characters a level the name is 786433 bytes long; a name parser that recursed per
  // bracket could exhaust the stack.
  cases.push_back({"root class name nested 256 Ki deep", DeepRootTypeName(256 * 1024),
                   "not a dictionary"});
  return cases;
}

}  // namespace nrbf_test
