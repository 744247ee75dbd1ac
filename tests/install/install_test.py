#!/usr/bin/env python3
"""The installed program: the tree `cmake --install` leaves, its manual pages as man renders them,
its desktop files as the validators see them, and the Debian package CPack builds from the same
build folder.

usage: install_test.py tree|manpages|validators|package --build DIR --cmake CMAKE --cpack CPACK
                       --app-id ID --version X.Y.Z --icon-sizes "16;22;..."
Exit status 0 when every check passed, 1 when one failed, 77 when a tool the check needs is absent.
"""

import argparse
import configparser
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ET

SKIP = 77
failures = []


def check(cond, what):
    if not cond:
        failures.append(what)
        print("FAIL: " + what)
    return cond


def run(args, env=None, timeout=120, cwd=None):
    return subprocess.run(args, capture_output=True, text=True, env=env, timeout=timeout, cwd=cwd)


def install(opts, root):
    """cmake --install into root/usr; the relative paths of every file installed."""
    prefix = os.path.join(root, "usr")
    r = run([opts.cmake, "--install", opts.build, "--prefix", prefix])
    if r.returncode != 0:
        sys.exit("cmake --install failed:\n" + r.stdout + r.stderr)
    files = set()
    for dirpath, _, names in os.walk(prefix):
        for n in names:
            files.add(os.path.relpath(os.path.join(dirpath, n), prefix))
    return prefix, files


def expected_files(opts):
    app = opts.app_id
    files = {"bin/zorvkonf", "bin/zorvdat", "bin/zorv-stub",
             "share/applications/%s.desktop" % app,
             "share/metainfo/%s.metainfo.xml" % app,
             "share/icons/hicolor/scalable/apps/%s.svg" % app,
             "share/man/man1/zorvkonf.1.gz", "share/man/man1/zorvdat.1.gz",
             "share/doc/zorvkonf/copyright", "share/doc/zorvkonf/README.md",
             "share/doc/zorvkonf/data-file.md", "share/doc/zorvkonf/zorv-link.md",
             "share/doc/zorvkonf/user-guide.md"}
    for size in opts.icon_sizes:
        files.add("share/icons/hicolor/%dx%d/apps/%s.png" % (size, size, app))
    return files


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


def editor_env(tmp):
    """A private runtime folder and window storage for a started program."""
    runtime = os.path.join(tmp, "runtime")
    os.makedirs(runtime, mode=0o700, exist_ok=True)
    env = dict(os.environ)
    env.update(XDG_RUNTIME_DIR=runtime, ZORVKONF_STORAGE=os.path.join(tmp, "state.xml"), LC_ALL="C.UTF-8")
    return env


def check_programs(prefix, opts, tmp):
    """The installed programs answer --help and --version as their manual pages say."""
    env = editor_env(tmp)
    version = "%s.0" % opts.version
    for prog in ("zorvdat", "zorvkonf"):
        exe = os.path.join(prefix, "bin", prog)
        r = run([exe, "--version"], env=env)
        check(r.returncode == 0 and r.stdout == "%s %s\n" % (prog, version),
              "%s --version: %r %r" % (prog, r.returncode, r.stdout + r.stderr))
        r = run([exe, "--help"], env=env)
        check(r.returncode == 0 and r.stdout.startswith("usage: %s" % prog) and "exit status:" in r.stdout,
              "%s --help: %r" % (prog, r.stdout[:200]))

    zorvkonf = os.path.join(prefix, "bin", "zorvkonf")
    offscreen = dict(env, QT_QPA_PLATFORM="offscreen")
    for args, code in ((["--bogus"], 2), (["a.dat", "b.dat"], 2)):
        r = run([zorvkonf] + args, env=offscreen)
        check(r.returncode == code and r.stdout == "" and r.stderr.count("\n") == 1
              and r.stderr.startswith("zorvkonf: "),
              "zorvkonf %s: exit %d, stderr %r" % (" ".join(args), r.returncode, r.stderr))
    headless = {k: v for k, v in env.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    r = run([zorvkonf], env=headless)
    check(r.returncode == 1 and "no display" in r.stderr, "zorvkonf without a display: %r %r" % (r.returncode, r.stderr))


def cmd_tree(opts):
    with tempfile.TemporaryDirectory() as tmp:
        prefix, files = install(opts, tmp)
        expected = expected_files(opts)
        check(not (expected - files), "missing from the installed tree: %s" % sorted(expected - files))
        extra = {f for f in files - expected if not f.startswith("share/doc/zorvkonf/images/")}
        check(not extra, "installed but not expected: %s" % sorted(extra))
        check(any(f.startswith("share/doc/zorvkonf/images/") for f in files), "the user guide's pictures")
        for prog in ("zorvkonf", "zorvdat", "zorv-stub"):
            check(os.access(os.path.join(prefix, "bin", prog), os.X_OK), prog + " is executable")
        for size in opts.icon_sizes:
            path = os.path.join(prefix, "share/icons/hicolor/%dx%d/apps/%s.png" % (size, size, opts.app_id))
            if os.path.exists(path):
                check(png_size(path) == (size, size), "%s is %dx%d: %r" % (path, size, size, png_size(path)))
        svg = ET.parse(os.path.join(prefix, "share/icons/hicolor/scalable/apps/%s.svg" % opts.app_id)).getroot()
        check(svg.tag == "{http://www.w3.org/2000/svg}svg" and svg.get("viewBox"), "the icon is an SVG with a viewBox")

        desktop = configparser.ConfigParser(interpolation=None)
        desktop.optionxform = str
        desktop.read(os.path.join(prefix, "share/applications/%s.desktop" % opts.app_id), encoding="utf-8")
        entry = desktop["Desktop Entry"]
        check(entry.get("Exec", "").split()[0] == "zorvkonf", "Exec names the installed program")
        check(entry.get("Icon") == opts.app_id, "Icon names the installed icon")
        # On X11 the window's WM_CLASS is (program, application name): the entry claims the latter.
        check(entry.get("StartupWMClass") == "ZorvKonf", "StartupWMClass is the application name")
        check(entry.get("Name[pl]") and entry.get("Comment[pl]"), "Polish name and comment")
        categories = entry.get("Categories", "").split(";")
        check("Settings" in categories and "Utility" in categories, "categories: %r" % categories)

        meta = ET.parse(os.path.join(prefix, "share/metainfo/%s.metainfo.xml" % opts.app_id)).getroot()
        check(meta.findtext("id") == opts.app_id, "metainfo id")
        check(meta.findtext("launchable") == opts.app_id + ".desktop", "metainfo launchable")
        check(meta.find("releases/release").get("version") == opts.version, "metainfo release is the version")

        check_programs(prefix, opts, tmp)
    return 0


def cmd_manpages(opts):
    """The installed manual pages render without warnings, and zorvdat's names every command it has."""
    if not shutil.which("man"):
        print("skipped: not installed: man")
        return SKIP
    with tempfile.TemporaryDirectory() as tmp:
        prefix, _ = install(opts, tmp)
        env = editor_env(tmp)
        zorvdat_help = run([os.path.join(prefix, "bin", "zorvdat"), "--help"], env=env).stdout
        commands = []
        section = False
        for line in zorvdat_help.splitlines():
            if line == "commands:":
                section = True
            elif section and line.startswith("  "):
                commands.append(" ".join(line.split()[:2]) if line.split()[0] == "xml" else line.split()[0])
            elif section:
                break
        check(len(commands) >= 5, "zorvdat --help lists its commands: %r" % commands)
        for page in ("zorvkonf", "zorvdat"):
            path = os.path.join(prefix, "share/man/man1/%s.1.gz" % page)
            r = run(["man", "--warnings", "-l", path], env=dict(env, MANWIDTH="100"))
            check(r.returncode == 0 and r.stderr == "", "man %s: %r" % (page, r.stderr))
            text = r.stdout.replace("\u2010", "-")
            for heading in ("NAME", "SYNOPSIS", "OPTIONS", "EXIT STATUS"):
                check(heading in text, "man %s has %s" % (page, heading))
            if page == "zorvdat":
                for cmd in commands:
                    check(cmd in text, "man zorvdat describes '%s'" % cmd)
    return 0


def cmd_validators(opts):
    tools = ["desktop-file-validate", "appstreamcli"]
    missing = [t for t in tools if not shutil.which(t)]
    if missing:
        print("skipped: not installed: " + " ".join(missing))
        return SKIP
    with tempfile.TemporaryDirectory() as tmp:
        prefix, _ = install(opts, tmp)
        desktop = os.path.join(prefix, "share/applications/%s.desktop" % opts.app_id)
        r = run(["desktop-file-validate", desktop])
        print(r.stdout + r.stderr, end="")
        # Hints (two main categories) are advice; errors and warnings fail.
        bad = [l for l in (r.stdout + r.stderr).splitlines() if "error:" in l or "warning:" in l]
        check(r.returncode == 0 and not bad, "desktop-file-validate: %r" % bad)
        meta = os.path.join(prefix, "share/metainfo/%s.metainfo.xml" % opts.app_id)
        r = run(["appstreamcli", "validate", "--no-net", "--explain", meta])
        print(r.stdout + r.stderr, end="")
        check(r.returncode == 0, "appstreamcli validate")
    return 0


def cmd_package(opts):
    tools = ["dpkg-deb", "dpkg-shlibdeps", "dpkg"]
    missing = [t for t in tools if not shutil.which(t)]
    if missing:
        print("skipped: not installed: " + " ".join(missing))
        return SKIP
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "out")
        r = run([opts.cpack, "-G", "DEB", "-B", out, "--config", os.path.join(opts.build, "CPackConfig.cmake")],
                cwd=opts.build, timeout=600)
        debs = [f for f in os.listdir(out) if f.endswith(".deb")] if os.path.isdir(out) else []
        if not check(r.returncode == 0 and len(debs) == 1, "cpack built one .deb: %s" % (r.stdout + r.stderr)):
            return 1
        deb = os.path.join(out, debs[0])
        arch = run(["dpkg", "--print-architecture"]).stdout.strip()
        check(debs[0] == "zorvkonf_%s_%s.deb" % (opts.version, arch), "package file name: " + debs[0])

        info = run(["dpkg-deb", "-I", deb]).stdout
        print(info)
        fields = {}
        for line in info.splitlines():
            if line.startswith(" ") and ":" in line and not line.startswith("  "):
                key, _, value = line.strip().partition(":")
                fields[key] = value.strip()
        check(fields.get("Package") == "zorvkonf", "Package: %r" % fields.get("Package"))
        check(fields.get("Version") == opts.version, "Version: %r" % fields.get("Version"))
        check(fields.get("Architecture") == arch, "Architecture: %r" % fields.get("Architecture"))
        depends = [d.strip().split()[0] for d in fields.get("Depends", "").split(",") if d.strip()]
        for lib in ("libqt6core6", "libqt6gui6", "libqt6widgets6", "libc6", "libstdc++6"):
            check(lib in depends, "Depends names %s: %r" % (lib, depends))

        listing = run(["dpkg-deb", "-c", deb]).stdout
        names = {line.split()[-1].lstrip(".") for line in listing.splitlines() if line.strip()}
        for f in expected_files(opts):
            check("/usr/" + f in names, "the package holds /usr/" + f)

        root = os.path.join(tmp, "root")
        r = run(["dpkg", "-x", deb, root])
        check(r.returncode == 0, "dpkg -x: " + r.stderr)
        prefix = os.path.join(root, "usr")
        check_programs(prefix, opts, tmp)
        check_started_editor(prefix, tmp)
    return 0


def check_started_editor(prefix, tmp):
    """The installed editor, offscreen, beside the installed stand-in Zorv: it gets past the
    presence check to its main window, which listens at its socket, and keeps running."""
    env = editor_env(tmp)
    env["QT_QPA_PLATFORM"] = "offscreen"
    zorv_dir = os.path.join(tmp, "zorv")
    os.makedirs(zorv_dir, exist_ok=True)
    log = os.path.join(tmp, "stub.log")
    stub = subprocess.Popen([os.path.join(prefix, "bin/zorv-stub"), "--exe-path", os.path.join(zorv_dir, "zorv.exe"),
                             "--log", log], env=env)
    editor = None
    try:
        if not check(wait(lambda: os.path.exists(log) and "ready thread" in open(log).read(), 10), "the stub started"):
            return
        editor = subprocess.Popen([os.path.join(prefix, "bin/zorvkonf")], env=env,
                                  stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        socket_path = os.path.join(env["XDG_RUNTIME_DIR"], "zorv", "zorvkonf-wnd-%d" % editor.pid)
        check(wait(lambda: os.path.exists(socket_path) or editor.poll() is not None, 30)
              and editor.poll() is None, "the installed editor opened its window")
        time.sleep(1)
        check(editor.poll() is None, "the installed editor keeps running")
    finally:
        for p in (editor, stub):
            if p and p.poll() is None:
                p.send_signal(signal.SIGTERM)
                try:
                    p.wait(10)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()
        if editor and editor.stdout:
            output = editor.stdout.read()
            if output:
                print("zorvkonf said: " + output.decode(errors="replace"))


def wait(cond, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if cond():
            return True
        time.sleep(0.05)
    return cond()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("what", choices=["tree", "manpages", "validators", "package"])
    parser.add_argument("--build", required=True)
    parser.add_argument("--cmake", required=True)
    parser.add_argument("--cpack", required=True)
    parser.add_argument("--app-id", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--icon-sizes", required=True)
    opts = parser.parse_args()
    opts.icon_sizes = [int(s) for s in opts.icon_sizes.split(";")]
    opts.build = os.path.abspath(opts.build)
    code = {"tree": cmd_tree, "manpages": cmd_manpages, "validators": cmd_validators,
            "package": cmd_package}[opts.what](opts)
    if code == SKIP:
        return SKIP
    if failures:
        print("%d checks failed" % len(failures))
        return 1
    return code


if __name__ == "__main__":
    sys.exit(main())
