/*
 * Keeps the tool's manual as one string, which main prints to stdout when help is asked for and to
 * stderr on bad usage. Nothing ties the text to the code, so a change to the options, exit codes,
 * file names or package rules in main or the package builder has to be repeated here by hand.
 */
#include "package_builder.h"

namespace vorn::pack {

// Among the facts repeated from the code are type 4 for lazy packages, the names package.json and
// version.json, and the exit codes 0, 1 and 2. A folder UI/Icons holding a.png shows how the
// naming rules combine: the package is ui/icons.bytes and the asset is assets/ui/icons/a.png with
// the default prefix.
std::string HelpText() {
  // A raw string is printed exactly as laid out, indentation and line breaks included, so quotes
  // and backslashes need no escapes. A closing parenthesis directly followed by a double quote
  // would end it early; text that needs that pair requires a custom delimiter.
  return R"(vorn-pack: builds asset packages from folders.

Usage:
  vorn-pack build SRC_DIR OUT_DIR [--platform NAME] [--asset-prefix PREFIX]
                 [--content CONTENT_DIR]
  vorn-pack --help

  --content CONTENT_DIR: packages downloaded on demand ("lazy") are written
  to CONTENT_DIR as the content server serves them, "<name>.<md5>", and not
  to OUT_DIR; the version file lists them all the same.

Source layout:
  Every folder under SRC_DIR that holds files is one package. Its name is
  the folder's path under SRC_DIR, lower-cased, with ".bytes" appended
  ("UI/Icons" -> "ui/icons.bytes"); the package file is OUT_DIR/<name>.
  Files and folders whose names start with "." are skipped.
  Asset names are PREFIX/<file path under SRC_DIR, lower-cased> (PREFIX is
  "assets" unless --asset-prefix says otherwise).
  Asset types follow the extension: png jpg jpeg -> Texture2D, mat ->
  Material, shader -> Shader, mesh -> Mesh, anim -> AnimationClip,
  controller -> RuntimeAnimatorController (animator controller), wav ->
  AudioClip, ttf otf -> Font, prefab -> GameObject (object template),
  scene -> Scene, anything else -> TextAsset.

Options file (optional), "package.json" in a package folder:
  {"name": "ui/a.png.bytes",            package name instead of the folder's
   "lazy": true,                        version-file type 4 (downloaded on demand)
   "dependencies": ["common.bytes"],    besides those found by reference
   "assets": {"a.png": {"type": "Sprite", "name": "...",
                        "options": {"rect": [0, 0, 32, 32]}}}}
  A JSON asset (material, template, scene) that names an asset of another
  package by its full name makes that package a dependency. Dependency
  cycles are refused.

Output in OUT_DIR:
  <package name>   a zip holding the asset files and "index.json"
  NAME             the manifest package (NAME from --platform, default
                   "Android"): its asset "AssetBundleManifest" lists every
                   package with its md5 hash, direct and all dependencies
  version.json     the version file:
                     {"resources": [{"path": "ui/icons.bytes",
                                     "md5": "<md5 of the file, lower-case hex>",
                                     "type": 1,
                                     "res": "ui/icons.bytes",
                                     "size": <bytes>}, ...]}
                   one entry per package file (the manifest package too),
                   sorted by path; "type" is 4 for packages marked lazy, else
                   1; "res" is the file's name on the content server, which
                   serves it as "<res>.<md5>".

Every input is checked before anything is written (pictures decode,
templates and scenes are well formed, sounds are WAV files); the version
file is written last. Exit status: 0 on success, 1 on a failed build, 2 on
bad usage.
)";
}

}  // namespace vorn::pack
