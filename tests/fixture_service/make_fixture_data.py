#!/usr/bin/env python3
"""Writes the small dataset of the content service fixture into tests/fixtures/service-data.

Run it again only to change the dataset; its output is committed. It overwrites only the files
it makes, so files that other tests added to the dataset stay. The recordings are short
sine tones encoded with libmp3lame (through ctypes, with the encoder's gapless header), the
page images tiny PNGs drawn here, so the files are small, deterministic and made by code.
"""
import ctypes
import hashlib
import json
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.normpath(os.path.join(HERE, "..", "fixtures", "service-data"))
UPDATED_AT = "2026-11-20T10:00:00Z"
SAMPLE_RATE = 48000


# ---- mp3 ------------------------------------------------------------------------------------

def lame():
    lib = ctypes.CDLL("libmp3lame.so.0")
    lib.lame_init.restype = ctypes.c_void_p
    for name in ("lame_set_in_samplerate", "lame_set_out_samplerate", "lame_set_num_channels",
                 "lame_set_brate", "lame_set_quality", "lame_set_bWriteVbrTag", "lame_init_params",
                 "lame_encode_flush", "lame_close"):
        getattr(lib, name).argtypes = [ctypes.c_void_p] + ([ctypes.c_int] if name.startswith("lame_set") else [])
    lib.lame_set_mode.argtypes = [ctypes.c_void_p, ctypes.c_int]
    lib.lame_encode_buffer.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_short), ctypes.POINTER(ctypes.c_short),
                                       ctypes.c_int, ctypes.POINTER(ctypes.c_ubyte), ctypes.c_int]
    lib.lame_encode_flush.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_ubyte), ctypes.c_int]
    lib.lame_get_lametag_frame.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_ubyte), ctypes.c_size_t]
    lib.lame_get_lametag_frame.restype = ctypes.c_size_t
    return lib


def mp3_tone(frequency, seconds):
    lib = lame()
    gf = lib.lame_init()
    lib.lame_set_in_samplerate(gf, SAMPLE_RATE)
    lib.lame_set_out_samplerate(gf, SAMPLE_RATE)
    lib.lame_set_num_channels(gf, 1)
    lib.lame_set_mode(gf, 3)  # mono
    lib.lame_set_brate(gf, 64)  # the smallest rate whose frames hold the gapless header
    lib.lame_set_quality(gf, 5)
    lib.lame_set_bWriteVbrTag(gf, 1)
    assert lib.lame_init_params(gf) >= 0
    count = int(SAMPLE_RATE * seconds)
    fade = int(SAMPLE_RATE * 0.01)
    samples = (ctypes.c_short * count)()
    for i in range(count):
        envelope = min(1.0, i / fade, (count - 1 - i) / fade)
        samples[i] = int(12000 * envelope * math.sin(2 * math.pi * frequency * i / SAMPLE_RATE))
    out = (ctypes.c_ubyte * (count + 7200 * 2))()
    n = lib.lame_encode_buffer(gf, samples, samples, count, out, len(out))
    data = bytes(out[:n])
    n = lib.lame_encode_flush(gf, out, len(out))
    data += bytes(out[:n])
    tag = (ctypes.c_ubyte * 2880)()
    tag_size = lib.lame_get_lametag_frame(gf, tag, len(tag))
    lib.lame_close(gf)
    # The gapless header takes the place of the first frame, which the encoder left blank for it.
    return bytes(tag[:tag_size]) + data[tag_size:]


# ---- png ------------------------------------------------------------------------------------

def png(width, height, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def staff_image(width, height, marks):
    """White page with five staff lines and a few dark note heads."""
    rows = [[255] * width for _ in range(height)]
    for line in range(5):
        y = 8 + line * 4
        for x in range(2, width - 2):
            rows[y][x] = 0
    for x in marks:
        for dy in range(2):
            for dx in range(3):
                rows[12 + dy][x + dx] = 40
    return png(width, height, rows)


# ---- writing --------------------------------------------------------------------------------

def write(rel, data):
    path = os.path.join(OUT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode("utf-8"))


def write_doc(name, doc):
    write(os.path.join("documents", name), json.dumps(doc, indent=2, ensure_ascii=False) + "\n")


def image_asset(data, width, height):
    sha1 = hashlib.sha1(data).hexdigest()
    name = f"{sha1}-{width}x{height}.png"
    write(os.path.join("images", name), data)
    asset_id = f"image-{sha1}-{width}x{height}-png"
    write_doc(f"{asset_id}.json", {
        "_id": asset_id, "_type": "sanity.imageAsset", "_rev": "fixtureImageRev0000001",
        "_createdAt": UPDATED_AT, "_updatedAt": UPDATED_AT, "assetId": sha1, "extension": "png",
        "metadata": {"_type": "sanity.imageMetadata", "dimensions": {
            "_type": "sanity.imageDimensions", "width": width, "height": height, "aspectRatio": width / height}},
        "mimeType": "image/png", "originalFilename": name, "path": f"images/demo/production/{name}",
        "sha1hash": sha1, "size": len(data), "url": f"/images/demo/production/{name}",
    })
    return asset_id


def file_asset(data, extension, mime):
    sha1 = hashlib.sha1(data).hexdigest()
    name = f"{sha1}.{extension}"
    write(os.path.join("files", name), data)
    asset_id = f"file-{sha1}-{extension}"
    write_doc(f"{asset_id}.json", {
        "_id": asset_id, "_type": "sanity.fileAsset", "_rev": "fixtureFileRev00000001",
        "_createdAt": UPDATED_AT, "_updatedAt": UPDATED_AT, "assetId": sha1, "extension": extension,
        "mimeType": mime, "originalFilename": f"full-score.{extension}", "path": f"files/demo/production/{name}",
        "sha1hash": sha1, "size": len(data), "url": f"/files/demo/production/{name}",
    })
    return asset_id


def section(key, name, movement_index, tempo_range, step, default_tempo, image_ref=None, **extra):
    s = {"_key": key, "_type": "section", "name": name, "movementIndex": movement_index,
         "tempoRangeFull": tempo_range, "step": step, "defaultTempo": default_tempo}
    s.update(extra)
    if image_ref:
        s["sectionImage"] = {"_type": "image", "asset": {"_type": "reference", "_ref": image_ref}}
    return s


def recordings(slug, path_name, movement_index, sec, seconds, layer_codes=()):
    name = sec["name"]
    low, high = sec["tempoRangeFull"]
    stem = f"{path_name}_{movement_index}_{name}"
    for tempo in range(low, high + 1, sec["step"]):
        write(f"storage/{slug}/{movement_index}/{name}/{stem}_{tempo}.mp3", mp3_tone(220 + tempo, seconds))
    if "tempoRangeLayers" in sec:
        low, high = sec["tempoRangeLayers"]
        for tempo in range(low, high + 1, sec["layerStep"]):
            for code in layer_codes:
                write(f"storage/{slug}/{movement_index}/{name}/STEMS/{stem}_{tempo}_{code}.mp3",
                      mp3_tone(330 + tempo, seconds))
    beat_ms = 60000 / sec["defaultTempo"]
    beats = [{"time": round(i * beat_ms), "beat": i % sec.get("beatsPerBar", 4) + 1}
             for i in range(int((seconds - sec.get("tail", 0)) * 1000 / beat_ms) + 1)]
    write(f"storage/{slug}/{movement_index}/CLICKDATA/{stem}_{sec['defaultTempo']}.json", json.dumps(beats, separators=(",", ":")))


def score(score_id, rev, **fields):
    doc = {"_id": score_id, "_type": "score", "_rev": rev, "_createdAt": UPDATED_AT, "_updatedAt": UPDATED_AT}
    doc.update(fields)
    return doc


def main():
    # A complete violin concerto: one movement of two sections, layers on section A.
    violin_id = "score-marchetti-violin"
    slug, path_name = "marchetti-violin-concerto", "MarchettiViolinConcerto"
    image_a = image_asset(staff_image(64, 32, [10, 24, 40]), 64, 32)
    image_b = image_asset(staff_image(64, 32, [14, 30, 50]), 64, 32)
    pdf = file_asset(b"%PDF-1.4\n% Quorvel fixture full score\n%%EOF\n", "pdf", "application/pdf")
    sec_a = section("sec-a", "A", 1, [60, 70], 5, 65, image_a, metronomeAvailable=True, autoContinue=True,
                    autoContinueMarker=1.0, defaultSectionLength=2.0, beatsPerBar=4, beatLength=4,
                    tempoRangeLayers=[60, 70], layerStep=5, layers=["s", "w"])
    sec_b = section("sec-b", "B", 1, [60, 70], 5, 65, image_b, metronomeAvailable=True, autoContinue=False,
                    defaultSectionLength=2.0, beatsPerBar=3, beatLength=4)
    violin = score(violin_id, "fixtureViolinRev000001", title="Concerto for Violin in A minor",
                   shortTitle="Violin Concerto", composer="Helene Marchetti", instrument="violin",
                   key="A minor", pathName=path_name, slug={"_type": "slug", "current": slug},
                   complete=100, ready=True, private=False, price=0, price_id="", audio_format=["mp3"],
                   about="A short fixture concerto.", tips=[], layers=["s", "w"],
                   full_score_download={"_type": "file", "asset": {"_type": "reference", "_ref": pdf}},
                   movements=[{"_key": "mv-1", "_type": "movement",
                               "score": {"_type": "reference", "_ref": violin_id},
                               "index": 1, "title": "Allegro moderato", "renderTail": 1,
                               "sections": [sec_a, sec_b]}])
    for sec in (sec_a, sec_b):
        recordings(slug, path_name, 1, dict(sec, tail=1), 2.0, ("s", "w"))

    # A work in progress whose id holds a single quote and a backslash.
    cello_id = "score-l'ombre\\cello"
    slug2, path_name2 = "lindqvist-cello-rhapsody", "LindqvistCelloRhapsody"
    sec_c = section("sec-c", "Intro", 1, [50, 60], 10, 50, beatsPerBar=4, beatLength=4)
    cello = score(cello_id, "fixtureCelloRev0000001", title="Rhapsody for Cello and Orchestra",
                  shortTitle="Cello Rhapsody", composer="Jonas Lindqvist", instrument="cello",
                  pathName=path_name2, slug={"_type": "slug", "current": slug2}, complete=40, ready=False,
                  movements=[{"_key": "mv-1", "_type": "movement",
                              "score": {"_type": "reference", "_ref": cello_id},
                              "index": 1, "title": "Lento", "sections": [sec_c]}])
    recordings(slug2, path_name2, 1, sec_c, 1.0)

    # A private score that the library list must leave out.
    hidden = score("score-hidden-sketch", "fixtureHiddenRev000001", title="Sketch for Viola",
                   shortTitle="Viola Sketch", composer="Jonas Lindqvist", instrument="viola",
                   pathName="LindqvistViolaSketch", slug={"_type": "slug", "current": "lindqvist-viola-sketch"},
                   complete=100, private=True, movements=[])

    # A private score for the render-run tests: three one-second sections over two movements,
    # none continuing by itself, so that every section ends and the next is started by hand; the
    # first has a page image, which the score holder reads under the score's identifier.
    render_id = "score-render-tests"
    slug3, path_name3 = "render-tests", "RenderTests"
    render_sections = [section("r1", "R1", 1, [60, 60], 5, 60, image_a, beatsPerBar=4, beatLength=4, autoContinue=False),
                       section("r2", "R2", 1, [60, 60], 5, 60, beatsPerBar=4, beatLength=4, autoContinue=False)]
    render_last = section("r3", "R3", 2, [60, 60], 5, 60, beatsPerBar=4, beatLength=4)
    render = score(render_id, "fixtureRenderRev000001", title="Render Test Piece", shortTitle="Render Piece",
                   composer="Test Composer", instrument="piano", pathName=path_name3,
                   slug={"_type": "slug", "current": slug3}, complete=10, ready=True, private=True,
                   movements=[{"_key": "rt-mv-1", "_type": "movement", "score": {"_type": "reference", "_ref": render_id},
                               "index": 1, "title": "One", "sections": render_sections},
                              {"_key": "rt-mv-2", "_type": "movement", "score": {"_type": "reference", "_ref": render_id},
                               "index": 2, "title": "Two", "sections": [render_last]}])
    for sec in render_sections:
        recordings(slug3, path_name3, 1, sec, 1.0)
    recordings(slug3, path_name3, 2, render_last, 1.0)
    write_doc("score-render-tests.json", render)

    write_doc("score-marchetti-violin.json", violin)
    write_doc("score-lombre-cello.json", cello)
    write_doc("score-hidden-sketch.json", hidden)
    for name, doc in (("drafts.score-marchetti-violin.json", violin), ("drafts.score-lombre-cello.json", cello)):
        write_doc(name, dict(doc, _id="drafts." + doc["_id"]))

    # A private score for the score screen's tests: section names with underscores, a section
    # without a page image, 14 and 13 tempos, stems on one section only. Tests that change it on
    # the service (a new revision) use their own documents folder, so others are not affected.
    screen_id = "score-screen-tests"
    slug3, path_name3 = "score-screen-tests", "ScoreScreenTests"
    sec_open = section("ss-open", "Opening_tutti", 1, [60, 72], 4, 64, image_a, metronomeAvailable=True,
                       autoContinue=True, autoContinueMarker=1.0, defaultSectionLength=2.0, beatsPerBar=4,
                       beatLength=4, tempoRangeLayers=[60, 64], layerStep=4, layers=["s"])
    sec_solo = section("ss-solo", "Solo_entry", 1, [60, 70], 4, 64, image_b, metronomeAvailable=True,
                       autoContinue=False, autoContinueMarker=1.0, defaultSectionLength=2.0, beatsPerBar=3,
                       beatLength=4)
    sec_cadenza = section("ss-cadenza", "Cadenza", 1, [40, 92], 4, 60, beatsPerBar=4, beatLength=4)
    sec_theme = section("ss-theme", "Theme", 2, [40, 88], 4, 60, image_a, beatsPerBar=4, beatLength=4)
    screen = score(screen_id, "scoreScreenRev0000001", title="Concerto for Tests in C", shortTitle="Test Concerto",
                   composer="Ada Fixture", instrument="piano", pathName=path_name3,
                   slug={"_type": "slug", "current": slug3}, complete=100, ready=True, private=True,
                   layers=["s"],
                   movements=[{"_key": "ss-mv-1", "_type": "movement",
                               "score": {"_type": "reference", "_ref": screen_id},
                               "index": 1, "title": "Allegro con brio", "renderTail": 1,
                               "sections": [sec_open, sec_solo, sec_cadenza]},
                              {"_key": "ss-mv-2", "_type": "movement",
                               "score": {"_type": "reference", "_ref": screen_id},
                               "index": 2, "title": "Romanza", "sections": [sec_theme]}])
    for sec in (sec_open, sec_solo):
        recordings(slug3, path_name3, 1, dict(sec, tail=1), 2.0, ("s",))
    recordings(slug3, path_name3, 1, sec_cadenza, 0.3)
    recordings(slug3, path_name3, 2, sec_theme, 0.3)
    write_doc("score-screen-tests.json", screen)

    write_doc("app-version-0-2-0.json", {
        "_id": "app-version-0-2-0", "_type": "app_version", "_rev": "fixtureVersionRev00001",
        "_createdAt": UPDATED_AT, "_updatedAt": UPDATED_AT, "date": "2026-11-20", "build": "0.2.0",
        "test": False, "changes": ["Faster library loading", "Layer mixer remembers volumes"]})
    write_doc("app-version-9-9-9-test.json", {
        "_id": "app-version-9-9-9-test", "_type": "app_version", "_rev": "fixtureVersionRev00002",
        "_createdAt": UPDATED_AT, "_updatedAt": UPDATED_AT, "date": "2026-12-01", "build": "9.9.9",
        "test": True, "changes": ["Internal test build"]})
    # The published version's installer, as the program asks for it on macOS and on Linux.
    for extension in (".dmg", ".deb"):
        write("storage/app_release/Quorvel_v0.2.0" + extension, bytes((i * 37) % 256 for i in range(4096)))

    # The storage tests' own recordings (their score document is written by hand): short tones,
    # so that the cache, which keeps only what decodes as a whole recording, takes them.
    for movement, name, tempos in ((1, "A", (60, 70)), (1, "B", (60, 70)), (2, "C", (60, 70))):
        for tempo in tempos:
            write(f"storage/storage-tests/{movement}/{name}/StorageTests_{movement}_{name}_{tempo}.mp3",
                  mp3_tone(200 + 10 * movement + tempo, 0.25))
    for index, name in enumerate(("recording", "recording-cut", "recording-stall")):
        write(f"storage/storage-tests/http/{name}.mp3", mp3_tone(500 + 50 * index, 0.5))

    # A file whose address needs percent-encoding, read by the service's own tests.
    write("storage/content-service-tests/page two.txt", b"A file whose name holds a space.\n")


if __name__ == "__main__":
    main()
