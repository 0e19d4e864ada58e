#!/usr/bin/env python3
"""The review desk as an operator uses it, in Debian's Chromium (headless, through
chromium-driver and python3-selenium): the locked page and the login, the queue with its
contact sheets, a sheet shown, approve and reject, a forged csrf refused, a player's rounds side
by side, logout. The balances are checked through the game API. Screenshots of every page go to
--shots. A machine without Chromium, its driver or selenium fails: scripts/setup-deps installs them."""
import argparse
import json
import os
import re
import secrets
import shutil
import subprocess
import sys
import tempfile
import time



def fail(message):
    print("FAIL: " + message, flush=True)
    sys.exit(1)


def check(condition, message):
    if not condition:
        fail(message)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--devserver", required=True)
    ap.add_argument("--client", required=True)
    ap.add_argument("--rounds", required=True)
    ap.add_argument("--shots", required=True)
    args = ap.parse_args()

    chromium = shutil.which("chromium")
    driver = shutil.which("chromedriver")
    try:
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service
        from selenium.webdriver.common.by import By
    except ImportError:
        webdriver = None
    if not chromium or not driver or webdriver is None:
        print("FAILED: needs chromium, chromium-driver and python3-selenium (scripts/setup-deps installs them)")
        return 1

    os.makedirs(args.shots, exist_ok=True)
    tmp = tempfile.mkdtemp(prefix="zintra-review-")
    server = None
    browser = None
    try:
        token = secrets.token_hex(16)
        token_file = os.path.join(tmp, "desk-token")
        with open(os.open(token_file, os.O_WRONLY | os.O_CREAT, 0o600), "w") as f:
            f.write(token + "\n")
        content = os.path.join(tmp, "content")
        os.mkdir(content)
        log_path = os.path.join(tmp, "server.log")
        log = open(log_path, "w")
        # Rounds of 6 s with no grace: a late round is late 11 s after its start.
        server = subprocess.Popen(
            [args.devserver, "--port", "0", "--content", content, "--state", os.path.join(tmp, "state.sqlite"),
             "--review-token-file", token_file, "--sheet-program", args.client, "--round-seconds", "6",
             "--submit-grace", "0", "--points-per-coin", "1"], stdout=log, stderr=subprocess.STDOUT)
        game_port = admin_port = None
        for _ in range(200):
            text = open(log_path).read()
            m = re.search(r"127\.0\.0\.1:(\d+)/api/.*admin backend on http://127\.0\.0\.1:(\d+)/", text)
            if m:
                game_port, admin_port = m.group(1), m.group(2)
                break
            check(server.poll() is None, "the server stopped: " + text)
            time.sleep(0.05)
        check(admin_port, "the server did not say where it listens")
        desk = "http://127.0.0.1:%s/review/" % admin_port

        def rounds(*words):
            out = subprocess.run([args.rounds, game_port] + list(words), capture_output=True, text=True, timeout=60)
            check(out.returncode == 0, "review_rounds %s: %s" % (words, out.stderr))
            return json.loads(out.stdout)

        late = subprocess.Popen([args.rounds, game_port, "late-player", "play", "0.4", "late"],
                                stdout=subprocess.PIPE, text=True)
        suspicious = []
        for _ in range(16):
            r = rounds("quick-player", "play", "0")
            if r["verdict"] == "suspicious":
                suspicious.append(r)
            if len(suspicious) == 2:
                break
        check(len(suspicious) == 2, "the quick bot made no two suspicious rounds")
        rounds("calm-player", "play", "0.6")
        late_round = json.loads(late.communicate(timeout=60)[0])
        check(late_round["state"] == "late", "the late round is %s" % late_round)

        options = webdriver.ChromeOptions()
        options.binary_location = chromium
        for a in ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                  "--disable-component-update", "--disable-sync", "--user-data-dir=" + os.path.join(tmp, "profile"),
                  "--window-size=1280,1000", "--hide-scrollbars"]:
            options.add_argument(a)
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")
        browser = webdriver.Chrome(service=Service(driver), options=options)

        def shot(name):
            height = browser.execute_script("return document.documentElement.scrollHeight")
            browser.set_window_size(1280, max(600, min(int(height) + 40, 6000)))
            browser.save_screenshot(os.path.join(args.shots, name))
            browser.set_window_size(1280, 1000)

        def submitted(title_start):
            # A click submits the form; the next page may not have arrived yet.
            for _ in range(200):
                if browser.title.startswith(title_start):
                    return True
                time.sleep(0.05)
            return False

        def message():
            return browser.find_element(By.ID, "message").text

        # Locked: the login form and nothing else.
        browser.get(desk)
        check(browser.title == "Log in", "the locked desk shows " + browser.title)
        check(suspicious[0]["round_id"] not in browser.page_source, "the locked page shows a round")
        browser.find_element(By.ID, "token").send_keys("not the token")
        browser.find_element(By.ID, "login").click()
        time.sleep(0.3)
        check("not the desk's token" in message(), "a wrong token: " + browser.page_source[:200])
        shot("login.png")
        browser.find_element(By.ID, "token").send_keys(token)
        browser.find_element(By.ID, "login").click()
        check(submitted("Rounds to review"), "after the login: " + browser.title)
        check(browser.title == "Rounds to review", "after the login: " + browser.title)
        cookie = [c for c in browser.get_cookies() if c["name"] == "zintra_review"]
        check(cookie and cookie[0]["httpOnly"] and cookie[0].get("sameSite") == "Strict" and "expiry" in cookie[0],
              "the session cookie: %s" % cookie)

        # The queue, oldest first, once every contact sheet is drawn.
        ids = [suspicious[0]["round_id"], suspicious[1]["round_id"], late_round["round_id"]]
        for _ in range(240):
            browser.get(desk)
            loaded = browser.execute_script(
                "const i = [...document.querySelectorAll('.sheet img')];"
                "return i.length == 3 && i.every(x => x.complete && x.naturalWidth > 0);")
            if loaded:
                break
            check("No contact sheet:" not in browser.page_source, "a sheet failed: " + browser.page_source)
            time.sleep(0.25)
        check(loaded, "the contact sheets were not drawn")
        order = [s.get_attribute("id")[len("round-"):] for s in browser.find_elements(By.CSS_SELECTOR, "section.round")]
        check(order == ids, "the queue's order %s, expected %s" % (order, ids))
        page = browser.page_source
        check("median think time" in page and "after its deadline" in page, "the queue's reasons")
        check(token not in page, "the token is in the page")
        shot("queue.png")

        # A contact sheet shown on its own.
        browser.find_element(By.CSS_SELECTOR, "#round-%s .sheet a" % ids[0]).click()
        for _ in range(100):
            width = browser.execute_script("return document.images.length ? document.images[0].naturalWidth : 0")
            if width:
                break
            time.sleep(0.05)
        check(width > 200, "the sheet is %s pixels wide" % width)
        shot("sheet.png")
        browser.back()

        # Approve: the verified least score pays once.
        quick_before = rounds("quick-player", "balance")["balance"]
        section = "#round-%s " % ids[0]
        browser.find_element(By.CSS_SELECTOR, section + "form[action$='/approve'] textarea").send_keys("quick but human")
        browser.find_element(By.CSS_SELECTOR, section + "button.approve").click()
        check(submitted("Approved"), "approve: " + browser.title)
        score = suspicious[0]["score"]
        check(("%d coins paid" % score) in message(), "approve says: " + message())
        shot("approved.png")
        after = rounds("quick-player", "balance")
        check(after["balance"] == quick_before + score, "balance %s after approving %s" % (after["balance"], score))
        listed = [r for r in after["rounds"] if r["round_id"] == ids[0]][0]
        check(listed["review"] == "paid after review" and listed["prize"] == score, "history: %s" % listed)

        # A forged form (a csrf not the session's) is refused and changes nothing.
        browser.get(desk)
        section = "#round-%s " % ids[1]
        browser.execute_script("document.querySelector(arguments[0]).value = 'f'.repeat(32)",
                               section + "form[action$='/reject'] input[name=csrf]")
        browser.find_element(By.CSS_SELECTOR, section + "form[action$='/reject'] textarea").send_keys("forged")
        browser.find_element(By.CSS_SELECTOR, section + "button.reject").click()
        check(submitted("Refused") and "csrf" in message(), "a forged csrf: " + browser.title)
        shot("forged.png")

        # Reject the late round: nothing paid.
        browser.get(desk)
        check(len(browser.find_elements(By.CSS_SELECTOR, "section.round")) == 2, "settled rounds leave the queue")
        late_before = rounds("late-player", "balance")["balance"]
        section = "#round-%s " % ids[2]
        browser.find_element(By.CSS_SELECTOR, section + "form[action$='/reject'] textarea").send_keys("too late")
        browser.find_element(By.CSS_SELECTOR, section + "button.reject").click()
        check(submitted("Rejected"), "reject: " + browser.title)
        after = rounds("late-player", "balance")
        check(after["balance"] == late_before, "a rejected round paid")
        listed = [r for r in after["rounds"] if r["round_id"] == ids[2]][0]
        check(listed["review"] == "refused after review" and listed["prize"] == 0, "history: %s" % listed)

        # The quick player's rounds side by side.
        browser.get(desk)
        browser.find_element(By.CSS_SELECTOR, "#round-%s dd a" % ids[1]).click()
        check(submitted("Player "), "the player page: " + browser.title)
        page = browser.page_source
        check("paid after review" in page and "percentile" in page and ids[0] in page, "the player page's content")
        shot("player.png")

        # Logged out: locked again.
        browser.find_element(By.CSS_SELECTOR, "header form button").click()
        check(submitted("Log in"), "the logout: " + browser.title)
        browser.get(desk)
        check(browser.title == "Log in", "after the logout: " + browser.title)

        log.flush()
        check(token not in open(log_path).read(), "the token is in the server's output")
        print("review desk: login, queue of 3 with sheets, approve paid %d, reject paid 0, forged csrf refused" % score)
        return 0
    finally:
        if browser is not None:
            browser.quit()
        if server is not None:
            server.terminate()
            server.wait(timeout=30)
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
