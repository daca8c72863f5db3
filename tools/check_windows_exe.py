#!/usr/bin/python3
"""Checks the program's Windows executable on the build machine.

  check_windows_exe.py resources EXE FORM_STREAM ICON
      RCDATA "TFORM1" holds exactly the bytes of FORM_STREAM, the icon group "MAINICON" holds the
      images of ICON (the shipped .ico), the manifest (type 24, #1) is UTF-8 with the identity,
      description, dependency, execution level and supported systems below and no DPI
      awareness, and there is no version information.
  check_windows_exe.py imports EXE
      every DLL the executable imports is one that Windows never looks for in the program's
      folder.

Prints each fault as one line on stderr and exits with 1 when there is any. Reads the executable
with pefile, the manifest with Python's XML parser, the icon with icoutils and ImageMagick.
"""

import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree
import xml.parsers.expat

try:
    import pefile
except ImportError:
    sys.exit("check_windows_exe.py: needs pefile: install the Debian package python3-pefile")

RT_RCDATA, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 10, 14, 16, 24

# Every file given is a few megabytes at most; anything this large is the wrong file.
MAX_INPUT_BYTES = 256 * 1024 * 1024

# The known DLLs of Windows 10 and later (HKLM\SYSTEM\CurrentControlSet\Control\
# Session Manager\KnownDLLs, mapped from System32 at start-up): the loader takes them from there
# before it looks in the program's folder. And ntdll, which every process has before the program's
# own imports are resolved.
KNOWN_DLLS = frozenset(name + ".dll" for name in """
    advapi32 clbcatq combase comdlg32 coml2 gdi32 gdiplus imagehlp imm32 kernel32 msctf msvcrt
    normaliz nsi ntdll ole32 oleaut32 psapi rpcrt4 sechost setupapi shcore shell32 shlwapi
    user32""".split())
# API sets are names, not files: the loader maps them to the DLL that implements them.
API_SET_PREFIX = "api-ms-win-"
# The manifest's dependency makes Windows take version 6 from its side-by-side store, which comes
# before the program's folder too.
COMMON_CONTROLS = "comctl32.dll"

# The manifest: identity, description, Common Controls 6, asInvoker, the supported systems.
IDENTITY = {"version": "1.0.0.0", "processorArchitecture": "*",
            "name": "CompanyName.ProductName.YourApp", "type": "win32"}
DESCRIPTION = "Your application description here."
COMMON_CONTROLS_6 = {"type": "win32", "name": "Microsoft.Windows.Common-Controls",
                     "version": "6.0.0.0", "processorArchitecture": "*",
                     "publicKeyToken": "6595b64144ccf1df", "language": "*"}
EXECUTION_LEVEL = {"level": "asInvoker", "uiAccess": "false"}
SUPPORTED_OS = {
    "Windows Vista": "{e2011457-1546-43c5-a5fe-008deee3d3f0}",
    "Windows 7": "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",
    "Windows 8": "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",
    "Windows 8.1": "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",
    "Windows 10": "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",
}

DEBIAN_PACKAGES = {"wrestool": "icoutils", "icotool": "icoutils", "identify": "imagemagick"}


class Fault(Exception):
    """A fault that ends the check it was found in."""


def read_bytes(path):
    if os.path.getsize(path) > MAX_INPUT_BYTES:
        raise Fault(f"{path} is larger than 256 MiB")
    with open(path, "rb") as file:
        return file.read()


def run(*command):
    """The standard output of a tool; anything it reports on stderr, or its failure, is a Fault."""
    try:
        result = subprocess.run(command, capture_output=True, check=False)
    except FileNotFoundError:
        raise Fault(f"{command[0]} not found: install the Debian package "
                    f"{DEBIAN_PACKAGES[command[0]]}") from None
    complaint = result.stderr.decode(errors="replace").strip()
    if result.returncode != 0 or complaint:
        raise Fault(f"{command[0]}: {complaint or f'exit status {result.returncode}'}")
    return result.stdout.decode(errors="replace")


def load(path, *directories):
    try:
        pe = pefile.PE(data=read_bytes(path), fast_load=True)
        pe.parse_data_directories(
            directories=[pefile.DIRECTORY_ENTRY[f"IMAGE_DIRECTORY_ENTRY_{d}"] for d in directories])
    except pefile.PEFormatError as error:
        raise Fault(f"not a Windows executable: {error}") from None
    return pe


def resources(pe):
    """(type, name, data) of every resource in every language; a name is a number or a string."""
    def key(entry):
        return entry.id if entry.name is None else str(entry.name)

    found = []
    root = getattr(pe, "DIRECTORY_ENTRY_RESOURCE", None)
    try:
        for kind in root.entries if root else []:
            for name in kind.directory.entries:
                for language in name.directory.entries:
                    place = language.data.struct
                    found.append((key(kind), key(name),
                                  pe.get_data(place.OffsetToData, place.Size)))
    except AttributeError:
        # A directory where data should be, or the other way round.
        raise Fault("the resource directory is not three levels deep") from None
    return found


def find_one(found, kind, name, what, faults):
    """The data of the one resource of that type and name; a fault when there is none or more."""
    matches = [data for k, n, data in found if (k, n) == (kind, name)]
    if len(matches) == 1:
        return matches[0]
    faults.append(f"{len(matches)} resources for {what}" if matches else f"no {what}")
    return None


def check_form(found, form, faults):
    data = find_one(found, RT_RCDATA, "TFORM1", "RCDATA resource TFORM1", faults)
    if data is None or data == form:
        return
    first = next((i for i, (a, b) in enumerate(zip(data, form)) if a != b),
                 min(len(data), len(form)))
    faults.append(f"RCDATA TFORM1 ({len(data)} bytes) differs from the layout stream "
                  f"({len(form)} bytes) from byte {first}")


def icon_images(path):
    """{(width, height): 'N-bit PNG' or 'N-bit bitmap'} of an .ico file, and its faults. icotool
    reads the directory and checks each bitmap's size; ImageMagick tells PNG from bitmap."""
    listing = re.findall(r"--width=(\d+) --height=(\d+) --bit-depth=(\d+)",
                         run("icotool", "--list", path))
    formats = run("identify", "-format", "%m\n", path).split()
    if len(formats) != len(listing):
        raise Fault(f"icotool sees {len(listing)} images, ImageMagick {len(formats)}")
    images, faults = {}, []
    for (width, height, bits), kind in zip(listing, formats):
        size = (int(width), int(height))
        if size in images:
            faults.append(f"has two {width}x{height} images")
        images[size] = f"{bits}-bit {'PNG' if kind == 'PNG' else 'bitmap'}"
    return images, faults


def check_icon(exe, found, icon, faults):
    if find_one(found, RT_GROUP_ICON, "MAINICON", "icon group MAINICON", faults) is None:
        return
    name = os.path.basename(icon)
    with tempfile.TemporaryDirectory() as scratch:
        group = os.path.join(scratch, "MAINICON.ico")
        # wrestool writes the group as an .ico file: its directory and the images it names.
        run("wrestool", "--extract", "--type=14", "--name=+MAINICON", f"--output={group}", exe)
        if not os.path.exists(group):
            raise Fault("wrestool found no images for icon group MAINICON")
        ours, own_faults = icon_images(group)
        data = read_bytes(group)
    faults.extend(f"icon group MAINICON {fault}" for fault in own_faults)
    # Faults of the shipped icon itself are the icon_files test's to find.
    theirs, _ = icon_images(icon)
    for size in sorted(ours.keys() | theirs.keys(), reverse=True):
        pixels = "{}x{}".format(*size)
        if size not in ours:
            faults.append(f"icon group MAINICON lacks the {pixels} image of {name}")
        elif size not in theirs:
            faults.append(f"icon group MAINICON has a {pixels} image that {name} lacks")
        elif ours[size] != theirs[size]:
            faults.append(f"MAINICON's {pixels} image is a {ours[size]}, {name}'s a {theirs[size]}")
    # wrestool pads the file it writes with as many zero bytes as the group's directory takes.
    shipped = read_bytes(icon)
    if ours == theirs and (data[:len(shipped)] != shipped or data[len(shipped):].strip(b"\0")):
        faults.append(f"icon group MAINICON holds other image data than {name}")


def local_name(element):
    return element.tag.rpartition("}")[2]


def check_manifest(found, faults):
    data = find_one(found, RT_MANIFEST, 1, "manifest (type 24, #1)", faults)
    if data is None:
        return
    try:
        data.decode("utf-8")
    except UnicodeDecodeError as error:
        faults.append(f"manifest is not UTF-8 (byte {error.start})")
        return
    declared = []
    parser = xml.parsers.expat.ParserCreate()
    parser.XmlDeclHandler = lambda version, encoding, standalone: declared.append(encoding)
    try:
        parser.Parse(data, True)
        root = ElementTree.fromstring(data)
    except (xml.parsers.expat.ExpatError, ElementTree.ParseError) as error:
        faults.append(f"manifest: {error}")
        return
    if declared and declared[0] and declared[0].upper() != "UTF-8":
        faults.append(f"manifest declares the encoding {declared[0]}")
    if local_name(root) != "assembly":
        faults.append(f"manifest's root element is {local_name(root)}, not assembly")
        return

    # Elements are matched by their local names: the manifest's namespaces may have any prefix.
    def elements(*path):
        return root.findall("/".join("{*}" + step for step in path))

    def has(element, attributes):
        return all(element.get(k) == v for k, v in attributes.items())

    def require(ok, what):
        if not ok:
            faults.append(f"manifest lacks {what}")

    require(any(has(e, IDENTITY) for e in elements("assemblyIdentity")),
            f"the assembly identity {IDENTITY['name']} {IDENTITY['version']}")
    require(any((e.text or "").strip() == DESCRIPTION for e in elements("description")),
            "the description")
    require(any(has(e, COMMON_CONTROLS_6)
                for e in elements("dependency", "dependentAssembly", "assemblyIdentity")),
            "the dependency on Common Controls 6.0.0.0")
    levels = elements("trustInfo", "security", "requestedPrivileges", "requestedExecutionLevel")
    require(len(levels) == 1 and has(levels[0], EXECUTION_LEVEL),
            "the one requested execution level asInvoker without uiAccess")
    systems = elements("compatibility", "application", "supportedOS")
    for system, guid in SUPPORTED_OS.items():
        require(any(e.get("Id") == guid for e in systems), f"the supported OS {system}")
    if any(local_name(e) in ("dpiAware", "dpiAwareness") for e in root.iter()):
        faults.append("manifest declares DPI awareness")


def check_resources(exe, form, icon):
    faults = []
    found = resources(load(exe, "RESOURCE"))
    check_form(found, read_bytes(form), faults)
    try:
        check_icon(exe, found, icon, faults)
    except Fault as fault:
        faults.append(f"icon group MAINICON: {fault}")
    check_manifest(found, faults)
    faults.extend(f"version information present ({f'#{name}' if isinstance(name, int) else name})"
                  for kind, name, _ in found if kind == RT_VERSION)
    return faults


def check_imports(exe):
    pe = load(exe, "IMPORT", "DELAY_IMPORT")
    faults = []
    for table in ("DIRECTORY_ENTRY_IMPORT", "DIRECTORY_ENTRY_DELAY_IMPORT"):
        for entry in getattr(pe, table, []):
            dll = entry.dll.decode(errors="replace").lower()
            if not (dll in KNOWN_DLLS or dll == COMMON_CONTROLS or dll.startswith(API_SET_PREFIX)):
                faults.append(f"imports {dll}, which Windows looks for in the program's folder "
                              "first")
    return faults


# What each check is given besides the executable, and what it says when it finds no fault.
CHECKS = {
    "resources": (check_resources, 2, "TFORM1, MAINICON and the manifest as required"),
    "imports": (check_imports, 0, "imports only DLLs Windows never looks for beside it"),
}


def main(argv):
    check, more, passed = CHECKS.get(argv[1] if len(argv) > 1 else "", (None, 0, ""))
    if check is None or len(argv) != 3 + more:
        print(__doc__, file=sys.stderr)
        return 2
    paths = argv[2:]
    # Absolute paths: a name that starts with '-' is never read as a tool's option.
    paths = [os.path.abspath(path) for path in paths]
    exe = paths[0]
    try:
        faults = check(*paths)
    except (Fault, OSError, pefile.PEFormatError) as fault:
        faults = [str(fault)]
    for fault in faults:
        print(f"{exe}: {fault}", file=sys.stderr)
    if faults:
        return 1
    print(f"{exe}: {passed}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
